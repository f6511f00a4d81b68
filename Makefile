# Quillrow: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install the Debian 12 packages that are missing first (as root, or through sudo).

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

# What building and running needs.
RUN_PACKAGES := cmake make g++ qt6-base-dev qt6-image-formats-plugins
# What the tests and benchmarks need on top.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libbenchmark-dev



.PHONY: run test test-sanitize build deps-run deps-test bench clean

CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

run: deps-run
	$(CONFIGURE) -DQUILLROW_TESTS=OFF -DQUILLROW_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS) --target quillrow
	./$(BUILD)/quillrow

test: deps-test build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLROW_SANITIZE=ON -DQUILLROW_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
		UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

build:
	$(CONFIGURE) -DQUILLROW_TESTS=ON -DQUILLROW_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS)

bench: deps-test build
	./$(BUILD)/bench/quillrow_bench

deps-run:
	@./tools/install-packages $(RUN_PACKAGES)

deps-test:
	@./tools/install-packages $(TEST_PACKAGES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
