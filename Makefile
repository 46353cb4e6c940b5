# Front door: `make demo` shows the report of the sample game, `make test` runs
# every test. Both install what is missing first.

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WERROR     ?= OFF
SAMPLE     := examples/sample-game/SAVE/GAME1.SAV

CORE_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libcli11-dev \
                 nlohmann-json3-dev qt6-base-dev libgl-dev xvfb xauth strace \
                 python3 python3-html5lib cmark-gfm

.PHONY: all deps configure build test demo gui screenshot html-screenshot test-windows test-sanitize \
        fuzz fuzz-short bench install clean

all: build

deps:
	@bash scripts/ensure-packages.sh $(CORE_PACKAGES)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSTERMARK_WERROR=$(WERROR) -DROSTERMARK_TESTS=ON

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

fuzz:
	bash scripts/fuzz.sh $${FUZZ_SECONDS:-180}

fuzz-short:
	bash scripts/fuzz.sh $${FUZZ_SECONDS:-30}

bench:
	bash scripts/bench.sh

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) build-*
