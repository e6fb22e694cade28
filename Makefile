# Thin wrapper around CMake: make, make test, make demo, make install, make package, make bench,
# make fuzz, make asan, make windows. On a fresh machine ./run installs what these need first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# cmake's own make runs inside this one; its "Entering directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
# What the demo runs; and what is installed, bbsreport with them.
PROGRAMS = vsprtnsm vesprton suncours bbsview
INSTALLED = $(PROGRAMS) bbsreport

.PHONY: all build programs installed test demo install package bench fuzz asan clean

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
	bash scripts/demo.sh $(BUILD)

install: installed
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A build of its own, installed under /usr, with the optimisation the tests ran against and
# stripped: build-package/vesperton_<version>_<arch>.deb.
PACKAGE_BUILD ?= build-package
package:
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target $(INSTALLED)
	cd $(PACKAGE_BUILD) && cpack
	ls $(PACKAGE_BUILD)/*.deb

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target vesperton_bench
	bash bench/run.sh $(BUILD)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer. The end-to-end tests
# preload libfaketime, which would otherwise come before the ASan runtime and stop every run.
ASAN_BUILD ?= build-asan
asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVESPERTON_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=verify_asan_link_order=0 bash scripts/run_tests.sh $(ASAN_BUILD) -j $(JOBS)

# Runs the log fuzzer for FUZZ_SECONDS (default 60). The corpus it grows stays in the build
# directory, so the next run starts from there; fuzz/seeds holds the hand-written start.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPERTON_FUZZ=ON \
	  -DBUILD_TESTING=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target log_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/bin/log_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/seeds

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
	$(WINE_ENV) bash scripts/windows_same_bulletins.sh $(BUILD)/bin $(WINDOWS_BUILD)/bin
	$(WINE_ENV) bash scripts/windows_same_reports.sh $(BUILD)/bin $(WINDOWS_BUILD)/bin

# A zip for the sysop of a Windows board: the programs, the manual pages as text, a README.
windows-package: windows
	bash scripts/windows_package.sh $(WINDOWS_BUILD)

.PHONY: windows windows-test windows-package
