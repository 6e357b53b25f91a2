# The native build: the portable libraries and their unit tests, under the
# address and undefined-behaviour sanitizers.
option(QPK_SANITIZE "Build the native tests with ASan and UBSan" ON)
find_package(GTest REQUIRED)

set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS core/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "fatal_console\\.cpp$")
# The engine's own C library functions and compiler helpers stand in for
# the C library only in the engine (cmake/win32.cmake); here they would
# shadow the system's.
list(FILTER CORE_SOURCES EXCLUDE REGEX "(string_library|long_division)\\.cpp$")
# The payload archive: portable code that reads bytes and returns codes.
file(GLOB ARCHIVE_SOURCES CONFIGURE_DEPENDS archive/*.cpp)
# The archive maker's library part; maker/main.cpp is its command-line front end.
file(GLOB MAKER_SOURCES CONFIGURE_DEPENDS maker/*.cpp)
list(FILTER MAKER_SOURCES EXCLUDE REGEX "main\\.cpp$")

# Plain libraries for the tools, and the same code compiled once more under
# the sanitizers for the test binaries.
add_library(core STATIC ${CORE_SOURCES} core/fatal_console.cpp)
add_library(archive STATIC ${ARCHIVE_SOURCES})
add_library(maker STATIC ${MAKER_SOURCES})
# The maker compresses the data block on several threads (std::thread).
find_package(Threads REQUIRED)
target_link_libraries(maker PUBLIC archive core Threads::Threads)
target_link_libraries(archive PUBLIC core)

function(qpk_sanitize target)
  if(QPK_SANITIZE)
    target_compile_options(${target} PRIVATE ${SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${SANITIZE_FLAGS})
  endif()
endfunction()
add_library(core_san OBJECT ${CORE_SOURCES} core/fatal_console.cpp)
add_library(archive_san OBJECT ${ARCHIVE_SOURCES})
add_library(maker_san OBJECT ${MAKER_SOURCES})
foreach(library core_san archive_san maker_san)
  qpk_sanitize(${library})
endforeach()

# One native test binary per subsystem, built from tests/<dir>/*_test.cpp with
# the sanitized core and the extra sources or objects given.
function(qpk_host_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS tests/${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:core_san> ${ARGN})
  target_link_libraries(${name} GTest::gtest GTest::gtest_main)
  qpk_sanitize(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

qpk_host_tests(core_tests core)
qpk_host_tests(app_tests app app/command_line.cpp)
qpk_host_tests(install_tests install_portable install/variable_expansion.cpp install/batch_text.cpp
  install/path_line.cpp)
qpk_host_tests(uninstall_tests uninstall_portable uninstall/record_reading.cpp uninstall/self_removal_batch.cpp
  uninstall/removal_guard.cpp uninstall/key_guard.cpp platform/path.cpp)

qpk_host_tests(archive_tests archive $<TARGET_OBJECTS:archive_san>)
# The maker's tests also hand the background picture the maker packed to
# the engine's portable picture parser, which the maker itself never uses.
qpk_host_tests(maker_tests maker $<TARGET_OBJECTS:maker_san> $<TARGET_OBJECTS:archive_san> ui/bitmap_format.cpp)
# The maker's tests build the example product and, once it exists, use the
# engine of the Windows build as their stub.
if(TARGET maker_tests)
  target_compile_definitions(maker_tests PRIVATE QPK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(maker_tests Threads::Threads)
endif()

# The archive maker itself, build/host/qpkmake: a native tool without the
# sanitizers, reporting fatal errors on stderr.
add_executable(qpkmake maker/main.cpp)
target_link_libraries(qpkmake maker)
# Its commands run as a packager runs them, with the engine and the library
# of the Windows build (scripts/build makes that tree after this one).
find_program(PYTHON3 python3 REQUIRED)
add_test(NAME maker_commands COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/maker/qpkmake_commands_test.py
  --qpkmake $<TARGET_FILE:qpkmake> --source ${CMAKE_SOURCE_DIR} --windows-build ${CMAKE_SOURCE_DIR}/build/win32)
qpk_host_tests(platform_tests platform_portable platform/path.cpp platform/version_text.cpp
  platform/restart_flags.cpp)
qpk_host_tests(ui_tests ui_portable ui/gradient_bands.cpp ui/bitmap_format.cpp)

# Fuzz tests. libFuzzer needs clang, so whenever clang++ is installed each
# target is compiled with it directly, whatever compiler the rest of the build
# uses. A seeds program (built normally, with the maker's writers) fills the
# corpus first; a crash or a sanitizer report during the bounded run fails it.
find_program(QPK_CLANGXX clang++)
function(qpk_fuzz_test name)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;HEADERS;RUN" ${ARGN})
  set(binary ${CMAKE_BINARY_DIR}/${name}_fuzz)
  set(sources ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp ${FUZZ_SOURCES}
    ${CORE_SOURCES} ${CMAKE_SOURCE_DIR}/core/fatal_console.cpp)
  file(GLOB headers CONFIGURE_DEPENDS core/*.h tests/fuzz/*.h ${FUZZ_HEADERS})
  add_custom_command(OUTPUT ${binary}
    COMMAND ${QPK_CLANGXX} -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined
      -fno-sanitize-recover=undefined -I${CMAKE_SOURCE_DIR} -DQPK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ${sources} -o ${binary}
    DEPENDS ${sources} ${headers}
    COMMENT "Building the ${name} fuzz target with clang++"
    VERBATIM)
  # The target is named apart from its output file, which make would
  # otherwise take for a dependency of itself and rebuild every time.
  add_custom_target(${name}_fuzz_target ALL DEPENDS ${binary})
  add_executable(${name}_seeds tests/fuzz/${name}_seeds.cpp)
  target_link_libraries(${name}_seeds maker)
  # Some seeds are the example products, read from the source tree.
  target_compile_definitions(${name}_seeds PRIVATE QPK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(corpus ${CMAKE_BINARY_DIR}/${name}_corpus)
  add_test(NAME ${name}_fuzz_seeds COMMAND ${name}_seeds ${corpus})
  set_tests_properties(${name}_fuzz_seeds PROPERTIES FIXTURES_SETUP ${name}_corpus)
  # Inputs that once made a target fail are kept in tests/fuzz/seeds/<name>
  # and run with the generated seeds; libFuzzer adds new inputs to the first
  # folder only, so the kept ones stay as they are.
  set(kept ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  if(NOT EXISTS ${kept})
    set(kept "")
  endif()
  add_test(NAME ${name}_fuzz COMMAND ${binary} ${FUZZ_RUN} -rss_limit_mb=2048 -timeout=10
    -print_final_stats=1 -artifact_prefix=${CMAKE_BINARY_DIR}/${name}_fuzz- ${corpus} ${kept})
  set_tests_properties(${name}_fuzz PROPERTIES FIXTURES_REQUIRED ${name}_corpus TIMEOUT 300)
endfunction()

# Without clang the fuzz tests are registered all the same, each as a command
# that fails and says why, so that a machine without it cannot pass the suite
# with the fuzzing silently left out.
if(NOT QPK_CLANGXX)
  message(WARNING "clang++ not found: the fuzz tests will fail; scripts/bootstrap installs it")
  set(missing_clang ${CMAKE_BINARY_DIR}/missing_clang.cmake)
  file(WRITE ${missing_clang}
    "message(FATAL_ERROR \"clang++ was not found when this tree was configured, so the fuzz target \${name} \"\n"
    "  \"was not built: run scripts/bootstrap and configure again\")\n")
  foreach(name decompress script data_block bitmap uninstall_record project date_number installer)
    add_test(NAME ${name}_fuzz COMMAND ${CMAKE_COMMAND} -Dname=${name} -P ${missing_clang})
  endforeach()
else()
  # The decoder: seed blocks from the encoder, a run bounded in time; the
  # target also fails on a disagreement with its plain bit-by-bit decoder.
  qpk_fuzz_test(decompress SOURCES ${CMAKE_SOURCE_DIR}/archive/codec.cpp HEADERS archive/codec.h
    RUN -max_total_time=20)
  # The header and script readers: seeds written with the maker's own writers
  # (PE headers, a payload section, a decoded script); a run bounded by its
  # number of inputs, with a fixed seed.
  qpk_fuzz_test(script SOURCES ${ARCHIVE_SOURCES} HEADERS archive/*.h
    RUN -seed=1 -runs=5000 -max_len=8192)
  # The data block's assembly, decoding and record reader: seeds of records
  # from the maker's writer, plain, compressed and split into volumes; a run
  # bounded by its number of inputs, with a fixed seed.
  qpk_fuzz_test(data_block SOURCES ${ARCHIVE_SOURCES} HEADERS archive/*.h
    RUN -seed=1 -runs=20000 -max_len=4096)
  # The picture parser: seeds are generated ".bmp" files and the maker's
  # packed form of them; a run bounded by its number of inputs, with a fixed
  # seed. The target also fails when an accepted picture's rows of pixels
  # run past its data.
  qpk_fuzz_test(bitmap SOURCES ${CMAKE_SOURCE_DIR}/ui/bitmap_format.cpp HEADERS ui/bitmap.h ui/graphics.h
    RUN -seed=1 -runs=20000 -max_len=4096)
  # The uninstaller's reader of "Uninstall.DAT" and the removal guard that
  # judges each listed path: seeds are records as installations write them.
  # The reader is portable; the file's reading from disk is not fuzzed.
  qpk_fuzz_test(uninstall_record SOURCES ${CMAKE_SOURCE_DIR}/uninstall/record_reading.cpp
    ${CMAKE_SOURCE_DIR}/uninstall/removal_guard.cpp ${CMAKE_SOURCE_DIR}/platform/path.cpp
    HEADERS uninstall/*.h platform/path.h RUN -seed=1 -runs=20000 -max_len=4096)
  # The maker's project parser and its value readers: seeds are the example
  # products' project files and one value of each kind.
  qpk_fuzz_test(project SOURCES ${MAKER_SOURCES} ${ARCHIVE_SOURCES} HEADERS maker/*.h archive/*.h
    RUN -seed=1 -runs=10000 -max_len=8192)
  # The core library's date, time and number readers: seeds are one text of
  # each form they read.
  qpk_fuzz_test(date_number RUN -seed=1 -runs=20000 -max_len=256)
  # The maker's inspection of a whole installer, as "qpkmake list" and
  # "qpkmake verify" run it, with the reports it prints: seeds are the demo
  # product built with and without volume files.
  qpk_fuzz_test(installer SOURCES ${MAKER_SOURCES} ${ARCHIVE_SOURCES} HEADERS maker/*.h archive/*.h
    RUN -seed=1 -runs=3000 -max_len=16384)
endif()

# The codec's benchmark against zlib and LZ4, built when both are installed
# and run by hand (build/host/codec_bench); it is not a test. The measured
# code is optimised even in a debug build.
find_package(ZLIB)
find_path(QPK_LZ4_INCLUDE_DIR lz4hc.h)
find_library(QPK_LZ4_LIBRARY lz4)
if(ZLIB_FOUND AND QPK_LZ4_INCLUDE_DIR AND QPK_LZ4_LIBRARY)
  add_executable(codec_bench bench/codec_bench.cpp archive/codec.cpp maker/encoder.cpp maker/segmented_encoder.cpp
    maker/worker_threads.cpp)
  target_include_directories(codec_bench PRIVATE ${QPK_LZ4_INCLUDE_DIR})
  target_link_libraries(codec_bench core ZLIB::ZLIB ${QPK_LZ4_LIBRARY} Threads::Threads)
  target_compile_options(codec_bench PRIVATE -O2)
endif()

