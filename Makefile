# Quillrow: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install the Debian 12 packages that are missing first (as root, or through sudo).

BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
# How long each fuzz target runs in make fuzz.
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

# What building and running needs.
RUN_PACKAGES := cmake make g++ qt6-base-dev qt6-image-formats-plugins qt6-svg-dev libboost-dev \
	libopencv-core-dev libopencv-imgproc-dev
# What the tests and benchmarks need on top.
# Xvfb and openbox: the placement tests run the program under a real window manager.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libbenchmark-dev poppler-utils xvfb xauth openbox
# The fuzz targets need clang and its libFuzzer.
FUZZ_PACKAGES := cmake make clang libclang-rt-14-dev libboost-dev \
	libopencv-core-dev libopencv-imgproc-dev
# Building the Debian package: dpkg-shlibdeps and dpkg-buildflags (dpkg-dev), file for CPack.
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev file
# Checking it: the desktop entry, the AppStream metadata and the package itself.
CHECK_PACKAGE_PACKAGES := $(PACKAGE_PACKAGES) desktop-file-utils appstream lintian
# The tests also run under a locale with a decimal comma.
TEST_LOCALE := de_DE.UTF-8

.PHONY: run test test-sanitize release build deps-run deps-test deps-fuzz bench fuzz clean \
	package check-package deps-package deps-check-package

# Our builds stop on any warning in our own code; a plain cmake build does not.
CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLROW_WERROR=ON

run: deps-run
	$(CONFIGURE) -DQUILLROW_TESTS=OFF -DQUILLROW_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS) --target quillrow quillrow-report
	./$(BUILD)/quillrow

test: deps-test build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, leaks
# included; tests/lsan.supp names the few leaks of Qt and the system libraries themselves.
test-sanitize: deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLROW_SANITIZE=ON -DQUILLROW_WERROR=ON \
		-DQUILLROW_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

build:
	$(CONFIGURE) -DQUILLROW_TESTS=ON -DQUILLROW_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS)

# The optimised build that packagers make, with our warnings as errors, and its tests.
release: deps-test
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUILLROW_WERROR=ON
	cmake --build $(RELEASE_BUILD) -j$(JOBS)
	cd $(RELEASE_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Every reader of files and typed numbers under libFuzzer, FUZZ_SECONDS seconds each, one
# after the other; fails when one finds a fault (the input is kept in $(FUZZ_BUILD)/fuzz-findings).
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLROW_FUZZ=ON \
		-DQUILLROW_WERROR=ON -DQUILLROW_TESTS=OFF -DQUILLROW_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j$(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./tools/run-fuzz $(FUZZ_BUILD)

# The Debian package quillrow_<version>-<release>_<arch>.deb, built Release with Debian's
# hardening flags into $(PACKAGE_BUILD) and copied here: apt-get install ./quillrow_*.deb
package: deps-package
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUILLROW_WERROR=ON \
		-DQUILLROW_TESTS=OFF -DQUILLROW_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	rm -f $(PACKAGE_BUILD)/quillrow_*.deb quillrow_*.deb
	cd $(PACKAGE_BUILD) && cpack -G DEB
	./tools/set-installed-size $(PACKAGE_BUILD)/quillrow_*.deb
	cp $(PACKAGE_BUILD)/quillrow_*.deb .

# The package and its desktop files through Debian's own checkers; fails on any error. The
# package that make package made is checked as it is: one is built only when there is none.
check-package: deps-check-package
	@ls quillrow_*.deb >/dev/null 2>&1 || $(MAKE) package
	desktop-file-validate dist/org.quillrow.Quillrow.desktop
	appstreamcli validate --no-net dist/org.quillrow.Quillrow.metainfo.xml
	lintian --fail-on error quillrow_*.deb

bench: deps-test build
	./$(BUILD)/bench/quillrow_bench

deps-run:
	@./tools/install-packages $(RUN_PACKAGES)

deps-fuzz:
	@./tools/install-packages $(FUZZ_PACKAGES)

deps-package:
	@./tools/install-packages $(PACKAGE_PACKAGES)

deps-check-package:
	@./tools/install-packages $(CHECK_PACKAGE_PACKAGES)

deps-test:
	@./tools/install-packages $(TEST_PACKAGES)
	@./tools/install-locale $(TEST_LOCALE)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) quillrow_*.deb
