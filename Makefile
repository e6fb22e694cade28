# Thin wrapper around CMake: `make`, `make test`, `make demo`, `make bench`, `make fuzz`, `make asan`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build test demo bench fuzz asan clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	bash tools/demo.sh $(BUILD)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target vesperton_bench
	bash bench/run.sh $(BUILD)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer. The end-to-end tests
# preload libfaketime, which would otherwise come before the ASan runtime and stop every run.
ASAN_BUILD ?= build-asan
asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVESPERTON_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=verify_asan_link_order=0 ctest --output-on-failure -j $(JOBS)

# Runs the log fuzzer for FUZZ_SECONDS (default 60). The corpus it grows stays in the build
# directory, so the next run starts from there; fuzz/seeds holds the hand-written start.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPERTON_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target log_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/bin/log_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/seeds

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

# The Windows programs, cross-built with MinGW-w64 into build-windows/bin/*.exe, and their
# suite under Wine. The test list is read at build time by running the test program, so the
# Wine server runs for the build too (tools/wine_server.sh); ctest starts and stops its own.
WINDOWS_BUILD ?= build-windows
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wineprefix WINEDEBUG=-all
WINDOWS_PROGRAMS = vsprtnsm vesprton suncours bbsview
WINDOWS_TEST_TIMEOUT ?= 300

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release

windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target $(WINDOWS_PROGRAMS)

# The native sample-log maker and programs serve the cross-check of the bulletins.
windows-test: windows build
	$(WINE_ENV) bash tools/wine_server.sh start
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) || { $(WINE_ENV) bash tools/wine_server.sh stop; exit 1; }
	$(WINE_ENV) bash tools/wine_server.sh stop
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout $(WINDOWS_TEST_TIMEOUT)
	$(WINE_ENV) bash tools/windows_same_bulletins.sh $(BUILD)/bin $(WINDOWS_BUILD)/bin

# A zip for the sysop of a Windows board: the programs, the manual pages as text, a README.
windows-package: windows
	bash tools/windows_package.sh $(WINDOWS_BUILD)

.PHONY: windows windows-test windows-package
