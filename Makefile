# Two commands do all the set-up: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean sample

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/release -j $(JOBS)

sample: build
	./build/release/datakit sample build/run

run: sample
	cd build/run && ../release/brax3d $(or $(ARGS),/l1)

test: deps
	bash tools/check-rules.sh
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRAX_SANITIZE=ON -DBRAX_WERROR=ON
	cmake --build build/test -j $(JOBS)
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/release -j $(JOBS) --target brax3d datakit
	bash tools/trace-check.sh
	cd build/test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
