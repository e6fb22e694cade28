# Thin wrapper around CMake: make, make test, make demo, make install, make package, make bench,
# make fuzz, make asan, make windows. On a fresh machine ./run installs what these need first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# cmake's own make runs inside this one; its "Entering directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
# What the demo runs; and what is installed: bbsreport with them, and the compressed manual
# pages and changelog.
PROGRAMS = vsprtnsm vesprton suncours bbsview
INSTALLED = $(PROGRAMS) bbsreport documentation

.PHONY: all build programs installed test demo install package bench fuzz asan clean

# The libfaketime that configure found in $(BUILD) (nothing when it found none), which the scripts
# that set the programs' system date preload as VESPERTON_FAKETIME.
FAKETIME_LIBRARY = $(filter-out %-NOTFOUND,$(shell sed -n \
  's/^VESPERTON_FAKETIME_LIBRARY:FILEPATH=//p' $(BUILD)/CMakeCache.txt 2> /dev/null))

all: build

# Configures every time: cmake redoes only what changed, and a configure that failed part way
# (a CMakeCache.txt but no build system) is simply tried again. Without the tests no
# GoogleTest is needed. $(1): ON or OFF for the tests; $(2): more cmake arguments.
configure = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(1) $(2)

build:
	$(call configure,ON)
	cmake --build $(BUILD) -j $(JOBS)

# Only the programs, the viewer and the sample-log maker.
programs:
	$(call configure,OFF,-DCMAKE_INSTALL_PREFIX=$(PREFIX))
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS) make_sample_log

# The programs, the viewer and the history report.
installed:
	$(call configure,OFF,-DCMAKE_INSTALL_PREFIX=$(PREFIX))
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)

# Ends by naming every skipped test with its reason, and how many were skipped.
test: build
	bash scripts/run_tests.sh $(BUILD) -j $(JOBS)

demo: programs
	VESPERTON_FAKETIME=$(FAKETIME_LIBRARY) bash scripts/demo.sh $(BUILD)

install: installed
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A build of its own, installed under /usr, with the optimisation the tests ran against, the
# hardening Debian builds its packages with (dpkg-buildflags: stack protector, fortified string
# functions, read-only relocations bound at start) and stripped:
# build-package/vesperton_<version>_<arch>.deb.
PACKAGE_BUILD ?= build-package
debian_flags = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$($(debian_flags) CPPFLAGS) $$($(debian_flags) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(debian_flags) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target $(INSTALLED)
	cd $(PACKAGE_BUILD) && cpack
	ls $(PACKAGE_BUILD)/*.deb

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target vesperton_bench
	VESPERTON_FAKETIME=$(FAKETIME_LIBRARY) bash bench/run.sh $(BUILD)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer. The end-to-end tests
# preload libfaketime, which would otherwise come before the ASan runtime and stop every run.
ASAN_BUILD ?= build-asan
asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVESPERTON_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=verify_asan_link_order=0 bash scripts/run_tests.sh $(ASAN_BUILD) -j $(JOBS)

# Runs each fuzzer for FUZZ_SECONDS (default 60): the whole runs over a log, the bulletin
# reader behind bbsview and its exports, the history report. The corpus each grows stays in the
# build directory (corpus/<fuzzer>), so the next run starts from there; fuzz/*seeds hold the
# hand-written start. Memory is bounded per run (FUZZ_RSS_MB): an input that needs more fails.
FUZZ_SECONDS ?= 60
FUZZ_RSS_MB ?= 1024
FUZZ_BUILD ?= build-fuzz
FUZZERS = log_fuzzer:seeds bulletin_fuzzer:bulletin_seeds history_fuzzer:history_seeds
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPERTON_FUZZ=ON \
	  -DBUILD_TESTING=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach f,$(FUZZERS),$(word 1,$(subst :, ,$(f))))
	set -e; for pair in $(FUZZERS); do \
	  fuzzer=$${pair%%:*}; seeds=$${pair#*:}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$fuzzer; \
	  echo "== $$fuzzer, $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/bin/$$fuzzer -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=$(FUZZ_RSS_MB) \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$fuzzer- \
	    $(FUZZ_BUILD)/corpus/$$fuzzer fuzz/$$seeds; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD)

# The Windows programs, cross-built with MinGW-w64 into build-windows/bin/*.exe, and their
# suite under Wine. The test list is read at build time by running the test program, so the
# Wine server runs for the build too (scripts/wine_server.sh); ctest starts and stops its own.
WINDOWS_BUILD ?= build-windows
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wineprefix WINEDEBUG=-all
WINDOWS_PROGRAMS = vsprtnsm vesprton suncours bbsview bbsreport
WINDOWS_TEST_TIMEOUT ?= 300

# Configured every time, as the native build is.
windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target $(WINDOWS_PROGRAMS)

# The native sample-log maker and programs serve the cross-check of the bulletins.
windows-test: windows build
	$(WINE_ENV) bash scripts/wine_server.sh start
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) || { $(WINE_ENV) bash scripts/wine_server.sh stop; exit 1; }
	$(WINE_ENV) bash scripts/wine_server.sh stop
	bash scripts/run_tests.sh $(WINDOWS_BUILD) -j $(JOBS) --timeout $(WINDOWS_TEST_TIMEOUT)
	$(WINE_ENV) VESPERTON_FAKETIME=$(FAKETIME_LIBRARY) bash scripts/windows_same_bulletins.sh \
	  $(BUILD)/bin $(WINDOWS_BUILD)/bin
	$(WINE_ENV) VESPERTON_FAKETIME=$(FAKETIME_LIBRARY) bash scripts/windows_same_reports.sh \
	  $(BUILD)/bin $(WINDOWS_BUILD)/bin

# A zip for the sysop of a Windows board: the programs, the manual pages as text, a README.
windows-package: windows
	bash scripts/windows_package.sh $(WINDOWS_BUILD)

.PHONY: windows windows-test windows-package
