# make run   - installs what is missing, builds, and opens the book in your book folder
# make test  - installs what is missing, builds, and runs every test
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench install deb art-sheet clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/paintwick

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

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

clean:
	@rm -rf $(BUILD)
