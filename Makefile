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

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVESPERTON_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# Runs the log fuzzer for FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPERTON_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target log_fuzzer
	mkdir -p fuzz/corpus
	build-fuzz/bin/log_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 fuzz/corpus fuzz/seeds

clean:
	rm -rf $(BUILD) build-asan build-fuzz
