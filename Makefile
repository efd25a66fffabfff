# make run: install what is missing, build, start the unit on the host root (build/simroot),
#           keeping its data directory from the last run; make run FRESH=1 starts afresh.
# make root: lay out the host root only (to start tools/nmeafeed before the unit).
# make layers: check that the lower floors include nothing above them (scripts/layers.sh).
# make test: check the floors' includes, install what is missing, build with the sanitizers, check the
#            floors' objects, run each fuzz target for a short fixed time (FUZZ_SECONDS) in a clang
#            build, then run every test. The test builds link the core as a shared library: some
#            150 programs, each with the whole core statically, took 15 GB.
# make fuzz: the fuzz targets alone, for as long as asked (make fuzz FUZZ_SECONDS=600).
# make tsan: the service-layer, store, NVRAM, shutdown, navigation-task and menu tests under
#            ThreadSanitizer (not part of make test).
JOBS ?= $(shell nproc)
RUN_BUILD := build/run
TEST_BUILD := build/test
FUZZ_BUILD := build/fuzz
TSAN_BUILD := build/tsan
TSAN_TESTS := lsvc;nvram_task;shutdown;system;navtask;menu;platform
SIMROOT ?= build/simroot
FUZZ_SECONDS ?= 10

FRESH ?=
ROOT_ABS = $(abspath $(SIMROOT))

.PHONY: deps run root layers test fuzz tsan build-run build-test build-fuzz run-fuzz clean

deps:
	bash scripts/install-deps.sh

build-run: deps
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVAT_TESTS=OFF -DLORVAT_BENCH=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVAT_SANITIZE=ON -DLORVAT_SHARED_CORE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVAT_FUZZ=ON -DLORVAT_SHARED_CORE=ON \
	  -DLORVAT_TESTS=OFF -DLORVAT_BENCH=OFF -DLORVAT_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

run-fuzz: build-fuzz
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 120 ))

# The device files are laid out again each time; the settings and the base map in usr/lorvat
# stay unless FRESH is given. FRESH makes a new unit on the same wiring: the data directory, the
# mounts and the seams go, the devices stay, so the serial links of a running nmeafeed (and a
# card in its slot) reach the new unit.
root:
	@if [ -n "$(FRESH)" ]; then rm -rf $(SIMROOT)/usr $(SIMROOT)/mnt $(SIMROOT)/tmp; fi
	@LORVAT_BASEMAP_DIR=$(RUN_BUILD)/basemap bash scripts/simroot.sh $(SIMROOT) >/dev/null
	@echo "host root $(ROOT_ABS) (settings in $(ROOT_ABS)/usr/lorvat)"

# The navigation views appear with the first fix (feed NMEA with nmeafeed). Status 10 is the
# orderly power-off.
run: build-run root
	@echo "tools in $(RUN_BUILD): keysend $(ROOT_ABS) view | fbshot shot.png $(ROOT_ABS) | nmeafeed $(ROOT_ABS) FILE | control $(ROOT_ABS) get SNCS"
	@LORVAT_ROOT=$(ROOT_ABS) LORVAT_CWD=$(ROOT_ABS)/usr/lorvat $(RUN_BUILD)/lorvat; s=$$?; \
	  if [ $$s -eq 10 ]; then echo "lorvat: powered off (status 10)"; else exit $$s; fi

layers:
	bash scripts/layers.sh && bash scripts/claims.sh

# The floor check comes before the build, and its symbol half on the core library's objects
# right after it; the fuzz run goes first of the tests, so the last lines are the whole suite's
# summary.
test: layers
	$(MAKE) build-test
	bash scripts/layers.sh --symbols $(TEST_BUILD)
	$(MAKE) run-fuzz
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

fuzz: run-fuzz

# An ended task's thread is joined at its next start, not at exit: no thread-leak reports.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVAT_TSAN=ON -DLORVAT_SHARED_CORE=ON -DLORVAT_BENCH=OFF \
	  "-DLORVAT_TEST_FOLDERS=$(TSAN_TESTS)"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target lorvat $(foreach t,$(subst ;, ,$(TSAN_TESTS)),test_$(t))
	cd $(TSAN_BUILD) && TSAN_OPTIONS="second_deadlock_stack=1 report_thread_leaks=0" \
	  ctest --output-on-failure -j $(JOBS) --timeout 600 -E '^fuzz_replay'

clean:
	rm -rf build
