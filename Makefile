# The two commands of the README: `make play` and `make test`. Both do all the set-up.
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= 0
# 1: each target compiles in batches of source files (quicker whole builds); 0: file by file.
UNITY ?= 1
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
else
BUILD_DIR ?= build
endif
ARGS ?=
# Extra ctest arguments, e.g. CTEST_ARGS="-R Level" or CTEST_ARGS="-E _shuffled".
CTEST_ARGS ?=
CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
  -DSANITIZE=$(if $(filter 1,$(SANITIZE)),ON,OFF) -DUNITY=$(if $(filter 1,$(UNITY)),ON,OFF) >/dev/null

.PHONY: setup build play test bench clean format format-check services services-server web web-build web-test

setup:
	@./scripts/setup.sh

build: setup
	@$(CONFIGURE)
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game talks to the development server of the online services, started for its lifetime on a
# free local port (the default group); OFFLINE=1 plays without it.
OFFLINE ?= 0
play: build
	@OFFLINE=$(OFFLINE) ./scripts/play.sh $(BUILD_DIR) $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The development server of the online services on 127.0.0.1 (PORT, GROUP and FAULT pick its
# port, A/B group and fault); the game reaches it with ARGS="--services-url http://127.0.0.1:8787".
# ALLOW_ORIGIN lists the browser pages that may call it (the web game: http://localhost:8080).
PORT ?= 8787
GROUP ?= default
FAULT ?= none
ALLOW_ORIGIN ?=
services: build
	@$(BUILD_DIR)/ragdoll_services --port $(PORT) --config assets/services --group $(GROUP) --fault $(FAULT) \
	  $(foreach origin,$(ALLOW_ORIGIN),--allow-origin $(origin))

# Only the development server's program (the browser test runs it).
services-server: setup
	@$(CONFIGURE)
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target ragdoll_services

# The game in the browser (WebAssembly): sets up emscripten and the libraries, builds into
# build-web/ (WEB_THREADS=1: the threaded game beside the single-threaded one) and serves it on 127.0.0.1:$(WEB_PORT) with the online services' development server
# beside it (OFFLINE=1: without); WEB_HOST=0.0.0.0 lets a phone on the network in.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
web: web-build $(if $(filter 1,$(OFFLINE)),,services-server)
	@OFFLINE=$(OFFLINE) ./scripts/web-run.sh $(BUILD_DIR) $(WEB_HOST) $(WEB_PORT)

web-build:
	@JOBS=$(JOBS) ./scripts/web-build.sh

# The browser test: headless Chromium plays a level with touch and reloads, talking to the
# native development server (see web/test).
web-test: services-server
	@JOBS=$(JOBS) SERVICES_BIN=$(BUILD_DIR)/ragdoll_services ./scripts/web-test.sh

bench: build
	@./scripts/bench.sh $(BUILD_DIR)

format:
	@./scripts/format.sh

# What CI checks: every C++ file as .clang-format has it.
format-check: setup
	@./scripts/format.sh --check

clean:
	@rm -rf build build-sanitize build-web build-web-mt
