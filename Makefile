# make run   - installs what is missing, builds, and opens the book in your book folder
# make test  - installs what is missing, builds, and runs every test
# make test-sanitize / make test-tsan - the same under AddressSanitizer and UndefinedBehaviorSanitizer
#            / ThreadSanitizer
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-sanitize test-tsan bench install deb art-sheet update-po clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the book and what it needs (its art, sounds, pages and song): no tests, no benchmarks.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target paintwick-book
	@$(BUILD)/paintwick

# Every test, each in a private world of its own (tests/support/env), then the ten slowest.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600 -O $(BUILD)/test.log
	@scripts/slowest-tests.sh $(BUILD)/test.log

# The whole suite, end-to-end cases included, on builds with the sanitizers, each in a build
# folder of its own. Any report ends the test that made it; only third-party libraries are
# suppressed, by name (tests/sanitizers/). A sanitizer's exit checks the whole heap, so a signal
# may take the book a little longer to end there (ThreadSanitizer runs everything several times
# slower). The tests fork children that start threads (each program run has a process of its
# own), which ThreadSanitizer allows when told.
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp
# These measure the C library's heap (mallinfo2), which the sanitizers' allocators replace:
# there is nothing for them to measure there. They run in make test.
HEAP_MEASURING_TESTS = SynthDevice\.(ReadsAnInstrumentsSamplesOnlyWhenItPlays|ChannelsThatNeverSoundReadNoSamples)
# ThreadSanitizer keeps a thread of its own in every process, forked children too, and the
# kernel gives no user namespace to a process with more than one thread, which this one needs.
# It runs in make test and make test-sanitize.
USER_NAMESPACE_TESTS = RunIsolated\.AnUnprivilegedRunKeepsItsUserAndCanWriteFiles
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer

# $(call sanitized_suite,FOLDER,FLAGS,SECONDS TO END,TESTS LEFT OUT): configure once, build, run.
define sanitized_suite
	@test -f $(1)/build.ninja || cmake -S . -B $(1) -G Ninja $(CMAKE_FLAGS) \
	  -DCMAKE_C_FLAGS="$(2)" -DCMAKE_CXX_FLAGS="$(2)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(2)" -DCMAKE_SHARED_LINKER_FLAGS="$(2)"
	@$(SANITIZE_ENV) cmake --build $(1) -j $(JOBS)
	@$(SANITIZE_ENV) PAINTWICK_E2E_END_SECONDS=$(3) ctest --test-dir $(1) --output-on-failure \
	  -j $(JOBS) --timeout 900 -E "$(4)"
endef

test-sanitize: deps
	$(call sanitized_suite,build-asan,$(ASAN_FLAGS),3,$(HEAP_MEASURING_TESTS))

test-tsan: deps
	$(call sanitized_suite,build-tsan,$(TSAN_FLAGS),10,$(HEAP_MEASURING_TESTS)|$(USER_NAMESPACE_TESTS))

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks pw-test-env
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; \
	  $(BUILD)/tests/support/env/pw-test-env $$b --benchmark_min_time=0.2 || exit 1; done

# The launcher names the installed program and data by their full paths, so the prefix is set
# when configuring, not only when copying.
install: configure
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake --install $(BUILD)

# The Debian package, build/paintwick_<version>_<arch>.deb, checked as a parent's system would
# see it. Like install, it sets the prefix (/usr) at configure time.
deb: configure
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && cpack -G DEB
	@scripts/check-package.sh $(BUILD)

art-sheet: configure
	@cmake --build $(BUILD) -j $(JOBS) --target art-sheet

# Every catalogue of po/ merged with the texts of shell/texts_en.def (po/README.md).
update-po: configure
	@cmake --build $(BUILD) --target update-po

clean:
	@rm -rf $(BUILD) build-asan build-tsan build-nox11
