# A thin front for the CMake presets and the scripts.

JOBS ?= $(shell nproc)
PRESETS := native native-checked windows windows-checked

.PHONY: all deps test example lint format clean $(PRESETS) $(PRESETS:%=test-%)
.NOTPARALLEL:

all: windows native

deps:
	@scripts/install-dependencies

$(PRESETS): deps
	@test -f build/$@/build.ninja || cmake --preset $@
	cmake --build --preset $@ --parallel $(JOBS)

test: $(PRESETS:%=test-%)

test-native test-native-checked: test-%: %
	ctest --preset $* --parallel $(JOBS)

test-windows test-windows-checked: test-%: %
	scripts/with-wine ctest --preset $* --parallel $(JOBS)

example: windows
	scripts/with-wine scripts/run-example

lint: windows
	scripts/check-format
	scripts/check-layers
	scripts/check-tidy

format: deps
	scripts/check-format --fix

clean:
	rm -rf build
