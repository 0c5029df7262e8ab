# A thin front for the CMake presets and the scripts.

JOBS ?= $(shell nproc)
PRESETS := native native-checked native-threads windows windows-checked
FUZZ_SECONDS ?= 20

define build-preset
@test -f build/$@/build.ninja || cmake --preset $@
cmake --build --preset $@ --parallel $(JOBS) $(BUILD_TARGET:%=--target %)
endef

.PHONY: all deps test example fuzz bench lint format clean $(PRESETS) $(PRESETS:%=test-%)
.NOTPARALLEL:

all: windows native

deps:
	@scripts/install-dependencies

$(PRESETS): deps
	$(build-preset)

test: $(PRESETS:%=test-%)

test-native test-native-checked: test-%: %
	ctest --preset $* --parallel $(JOBS)

test-native-threads: native-threads
	scripts/without-aslr ctest --preset $<

test-windows test-windows-checked: test-%: %
	scripts/with-wine ctest --preset $* --parallel $(JOBS)

example: windows
	scripts/with-wine scripts/run-example

fuzz: deps
	$(build-preset)
	scripts/run-fuzzers $(FUZZ_SECONDS)

# The build reports on the error stream, so that the output is the table alone.
bench:
	@$(MAKE) --no-print-directory native windows BUILD_TARGET=bench >&2
	@scripts/run-bench

lint: windows
	scripts/check-format
	scripts/check-layers
	scripts/check-tidy

format: deps
	scripts/check-format --fix

clean:
	rm -rf build
