# Front door: `make demo` shows the report of the sample game, `make test` runs
# every test. Both install what is missing first.

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WERROR     ?= OFF
SAMPLE     := examples/sample-game/SAVE/GAME1.SAV

# What the two commands need, by purpose; scripts/packages.txt lists each
# purpose's Debian packages.
PURPOSES   := build gui pictures tests docs
REV        ?= HEAD

.PHONY: all deps configure build test demo gui screenshot html-screenshot test-windows \
        test-sanitize fuzz fuzz-short bench install package test-package package-windows \
        test-package-windows test-fresh test-configure clean

all: build

deps:
	@bash scripts/ensure-packages.sh $(PURPOSES)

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

# The README's two commands in a minimal Debian made in build-fresh/, on a
# clean checkout of REV (as root).
test-fresh:
	bash scripts/test-fresh.sh $(REV)

# Configuring twice, after a failure midway and in a second build folder.
test-configure:
	bash scripts/test-configure.sh

clean:
	rm -rf $(BUILD) build-*
