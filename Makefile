# Tarnwick: `make run` starts the program, `make test` runs every test. Both install what they need first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: all deps build run test test-normal test-asan test-tsan test-windows build-win bench format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

build/%/build.ninja:
	cmake -S . -B build/$* -G Ninja $(CMAKE_FLAGS) $(CONFIG_$*)

CONFIG_release = -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF
CONFIG_test = -DCMAKE_BUILD_TYPE=Debug
CONFIG_asan = -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON
CONFIG_tsan = -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_TSAN=ON
CONFIG_bench = -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=ON
CONFIG_win = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTARNWICK_FULL=OFF

build: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/tarnwick $(ARGS)

# Normal and sanitizer builds compile side by side, then their tests run one after the other.
test: deps
	@$(MAKE) --no-print-directory -j3 build-test build-asan build-tsan
	@$(MAKE) --no-print-directory test-normal test-asan test-tsan
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then \
		$(MAKE) --no-print-directory test-windows; fi

build-test: build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	@ln -sf build/test/compile_commands.json compile_commands.json

build-asan: build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)

build-tsan: build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS)

test-normal:
	@echo "== tests (normal build)"
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan:
	@echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
	cd build/asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 300

# Suppressed are only races inside uninstrumented libraries (tests/tsan.supp says which).
test-tsan:
	@echo "== tests (ThreadSanitizer)"
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
		ctest --output-on-failure -j $(JOBS) --timeout 300

# The Windows build (MinGW-w64) of the libraries without GUI, HTTP client and ICU, tested under
# Wine. The prefix is made and a wineserver started before CTest runs (without a running
# server CTest waits on the one each test leaves behind); the server stops afterwards.
WINE_ENV = WINEPREFIX=$(CURDIR)/build/win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

build-win: build/win/build.ninja
	cmake --build build/win -j $(JOBS)

test-windows: deps build-win
	@echo "== tests (Windows build under Wine)"
	@mkdir -p build/win/wineprefix
	@$(WINE_ENV) wineserver -p >/dev/null 2>&1 </dev/null; \
	$(WINE_ENV) wine cmd /c exit >/dev/null 2>&1 </dev/null; \
	(cd build/win && $(WINE_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300); status=$$?; \
	$(WINE_ENV) wineserver -k; exit $$status

bench: deps build/bench/build.ninja
	cmake --build build/bench -j $(JOBS) --target tarnwick_bench
	./build/bench/bench/tarnwick_bench $(ARGS)

FORMAT_FILES = find src tests bench -name '*.cpp' -o -name '*.h'

format:
	$(FORMAT_FILES) | xargs clang-format -i

# Fails on any file that `make format` would change.
format-check:
	@echo "== format check"
	@$(FORMAT_FILES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf build compile_commands.json
