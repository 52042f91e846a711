# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands: `make run` and `make test`. Each installs what is missing, configures
# and builds before it starts Trelvo or runs the whole suite.

BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
DIST_BUILD ?= build-dist
LINT_BUILD ?= build-lint
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-unit test-asan test-tsan test-dist werror lint bench fuzz \
	install package format clean

all: build

deps:
	@bash scripts/install-deps.sh

# The compiler and linker flags that the dpkg-buildflags command $(1) gives, for cmake.
buildflags = CFLAGS="$$($(1) CPPFLAGS) $$($(1) CFLAGS)" \
	CXXFLAGS="$$($(1) CPPFLAGS) $$($(1) CXXFLAGS)" LDFLAGS="$$($(1) LDFLAGS)"

# Debian's hardening flags (dpkg-buildflags), with which a distribution builds: the regular
# build takes them, so that the tests run on what the package ships; the paths in its debug
# information stay whole, for a debugger started anywhere.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=reproducible=-fixfilepath,-fixdebugpath dpkg-buildflags --get
HARDENED = $(call buildflags,$(DEB_FLAGS))

$(BUILD)/build.ninja: | deps
	$(HARDENED) cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_UNITY_BUILD=ON $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && PATH="$(CURDIR)/$(BUILD)/bin:$$PATH" ./bin/trelvo

# The whole suite: the lint, every test of the regular build (unit, headless GUI, the real
# window under Xvfb, the programs as processes, the Debian package), then the unit and
# headless tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the tests of the
# worker threads under ThreadSanitizer, then a check of the build as a packager configures it.
# The project's own builds treat warnings as errors. The builds compile each library's and test
# program's sources together (CMake's unity build), which takes about half the time; the lint
# still takes every file alone, so a file that does not compile by itself fails it.
test: lint test-unit test-asan test-tsan test-dist

# The layout of .clang-format and the checks of .clang-tidy on every C and C++ file of ours;
# any finding fails. clang-tidy reads the compile commands of a folder of its own, configured
# but never built, in which every file is compiled alone.
$(LINT_BUILD)/build.ninja: | deps
	cmake -S . -B $(LINT_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=OFF \
	  $(CMAKE_FLAGS) >/dev/null

lint: deps $(LINT_BUILD)/build.ninja
	JOBS=$(JOBS) bash scripts/lint.sh $(LINT_BUILD)

# Turns TRELVO_WERROR on in the regular and the sanitizer build folders.
werror: deps $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DTRELVO_WERROR=ON >/dev/null
	cmake -S . -B $(ASAN_BUILD) -DTRELVO_WERROR=ON >/dev/null

test-unit: werror build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELVO_SANITIZE=ON \
	  -DCMAKE_UNITY_BUILD=ON $(CMAKE_FLAGS)

test-asan: werror
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L 'unit|headless'

# ThreadSanitizer: only the tests of the worker pool, the ride jobs and the job that adds a
# visit, built alone.
$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVO_TSAN=ON \
	  -DTRELVO_WERROR=ON $(CMAKE_FLAGS)

test-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target ride_jobs_tsan_test add_visit_job_tsan_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/ride_jobs_tsan_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/add_visit_job_tsan_test

# As a packager configures it: Release, with Debian's hardening flags and without -Werror.
# The regular build compiles and tests everything with the same flags and -Werror, so this
# one compiles too; it is configured, not built, and its compile commands are checked.
$(DIST_BUILD)/build.ninja: | deps
	$(call buildflags,dpkg-buildflags --get) \
	  cmake -S . -B $(DIST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVO_BENCH=OFF $(CMAKE_FLAGS)

test-dist: deps configure $(DIST_BUILD)/build.ninja
	bash scripts/check-packager-build.sh $(DIST_BUILD) $(BUILD)

# The Debian package: $(BUILD)/trelvo_<version>_amd64.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b; done

$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTRELVO_FUZZ=ON -DTRELVO_BENCH=OFF -DBUILD_TESTING=OFF $(CMAKE_FLAGS)

# Builds the libFuzzer targets and runs each for FUZZ_SECONDS (default 60), starting from the
# seed inputs in tests/fuzz/corpus/<target>/ where there are any.
FUZZ_SECONDS ?= 60
fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/bin/fuzz_*; do echo "== $$f"; name=$$(basename $$f); \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  seeds=; [ -d tests/fuzz/corpus/$$name ] && seeds=tests/fuzz/corpus/$$name; \
	  $$f -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus/$$name $$seeds || exit 1; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(DIST_BUILD) $(LINT_BUILD)
