# Front door: `make demo` shows the report of the sample game, `make test` runs
# every test. Both install what is missing first.

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WERROR     ?= OFF
SAMPLE     := examples/sample-game/SAVE/GAME1.SAV

# The pictures: FreeType and Graphviz are built from Debian's source packages
# (apt-get source, which needs dpkg-dev; bison and flex make Graphviz's
# parsers), the font and zlib come from packages.
PICTURE_PACKAGES := dpkg-dev bison flex gawk perl fonts-dejavu-core zlib1g-dev
# Their readers in the tests: pypng, pngcheck and headless Chromium.
PICTURE_CHECKS := python3-png pngcheck chromium
CORE_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libcli11-dev \
                 nlohmann-json3-dev qt6-base-dev libgl-dev xvfb xauth strace \
                 python3 python3-html5lib cmark-gfm locales $(PICTURE_PACKAGES) $(PICTURE_CHECKS)
# The man pages, and the checks of the completion and the desktop metadata.
DOC_PACKAGES  := scdoc gzip man-db bash-completion appstream desktop-file-utils

.PHONY: all deps configure build test demo gui screenshot html-screenshot test-windows \
        test-sanitize fuzz fuzz-short bench install package test-package package-windows \
        test-package-windows clean

all: build

deps:
	@bash scripts/ensure-packages.sh $(CORE_PACKAGES) $(DOC_PACKAGES)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSTERMARK_WERROR=$(WERROR) -DROSTERMARK_TESTS=ON \
	  -DROSTERMARK_MAN=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS)

demo: build
	@echo "== rostermark --name --nation --overstr --killed $(SAMPLE)"
	@$(BUILD)/bin/rostermark --name --nation --overstr --killed $(SAMPLE)

gui: build
	$(BUILD)/bin/rostermark-gui

screenshot: build
	bash scripts/gui-screenshot.sh $(BUILD)

html-screenshot: build
	bash scripts/html-screenshot.sh $(BUILD)

test-windows:
	bash scripts/test-windows.sh

test-sanitize:
	bash scripts/test-sanitize.sh

# Every core; the readers' targets until 10 million executions each, the
# pictures' target for a budget of its own.
fuzz:
	bash scripts/fuzz.sh $${FUZZ_SECONDS:-240} $${FUZZ_EXECUTIONS:-10000000} $${FUZZ_PICTURE_SECONDS:-600}

fuzz-short:
	bash scripts/fuzz.sh $${FUZZ_SECONDS:-30} 0 $${FUZZ_PICTURE_SECONDS:-30}

bench:
	bash scripts/bench.sh

install: build
	cmake --install $(BUILD)

# Packages: $(BUILD)/rostermark_<version>_amd64.deb and
# build-win/rostermark-<version>-windows-x64.zip; test-package* check them.
package:
	JOBS=$(JOBS) bash scripts/package.sh $(BUILD)

test-package: package
	bash scripts/test-package.sh $(BUILD)

package-windows:
	JOBS=$(JOBS) bash scripts/package-windows.sh

test-package-windows: package-windows
	bash scripts/test-package-windows.sh

clean:
	rm -rf $(BUILD) build-*
