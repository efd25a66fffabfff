# make run: install what is missing, build, start the unit on a fresh host root.
# make test: install what is missing, build with the sanitizers, run every test.
JOBS ?= $(shell nproc)
RUN_BUILD := build/run
TEST_BUILD := build/test
SIMROOT ?= build/simroot

.PHONY: deps run test build-run build-test clean

deps:
	bash scripts/install-deps.sh

build-run: deps
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVAT_TESTS=OFF -DLORVAT_BENCH=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORVAT_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

run: build-run
	rm -rf $(SIMROOT) && bash scripts/simroot.sh $(SIMROOT)
	LORVAT_ROOT=$(abspath $(SIMROOT)) LORVAT_CWD=$(abspath $(SIMROOT))/usr/lorvat $(RUN_BUILD)/lorvat

test: build-test
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf build
