# The native build: the portable libraries and their unit tests, under the
# address and undefined-behaviour sanitizers.
option(QPK_SANITIZE "Build the native tests with ASan and UBSan" ON)
find_package(GTest REQUIRED)

set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS core/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "fatal_console\\.cpp$")
# The payload archive's portable code; its engine glue reaches the platform
# and the user interface and is built only for Windows.
file(GLOB ARCHIVE_SOURCES CONFIGURE_DEPENDS archive/*.cpp)
list(FILTER ARCHIVE_SOURCES EXCLUDE REGEX "/(installer_archive|script_defaults)\\.cpp$")
# The archive maker's library part; maker/main.cpp is its command-line front end.
file(GLOB MAKER_SOURCES CONFIGURE_DEPENDS maker/*.cpp)
list(FILTER MAKER_SOURCES EXCLUDE REGEX "main\\.cpp$")

# Plain libraries for the tools, and the same code compiled once more under
# the sanitizers for the test binaries.
add_library(core STATIC ${CORE_SOURCES} core/fatal_console.cpp)
add_library(archive STATIC ${ARCHIVE_SOURCES})
add_library(maker STATIC ${MAKER_SOURCES})
target_link_libraries(maker PUBLIC archive core)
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
qpk_host_tests(install_tests install_portable install/variable_expansion.cpp)

qpk_host_tests(archive_tests archive $<TARGET_OBJECTS:archive_san>)
qpk_host_tests(maker_tests maker $<TARGET_OBJECTS:maker_san> $<TARGET_OBJECTS:archive_san>)
# The maker's tests build the example product and, once it exists, use the
# engine of the Windows build as their stub.
if(TARGET maker_tests)
  target_compile_definitions(maker_tests PRIVATE QPK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

# The archive maker itself, build/host/qpkmake: a native tool without the
# sanitizers, reporting fatal errors on stderr.
add_executable(qpkmake maker/main.cpp)
target_link_libraries(qpkmake maker)
qpk_host_tests(platform_tests platform_portable platform/path.cpp platform/version_text.cpp)
qpk_host_tests(ui_tests ui_portable ui/gradient_bands.cpp ui/bitmap_format.cpp)


# The decoder's fuzz test. libFuzzer needs clang, so whenever clang++ is
# installed the target is compiled with it directly, whatever compiler the
# rest of the build uses. The test writes seed blocks with the encoder, then
# fuzzes for a bounded time; a crash, a sanitizer report or a disagreement
# with the plain bit-by-bit decoder inside the target fails it.
find_program(QPK_CLANGXX clang++)
if(QPK_CLANGXX)
  set(decompress_fuzz_binary ${CMAKE_BINARY_DIR}/decompress_fuzz)
  set(decompress_fuzz_sources ${CMAKE_SOURCE_DIR}/tests/fuzz/decompress_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/archive/codec.cpp ${CORE_SOURCES} ${CMAKE_SOURCE_DIR}/core/fatal_console.cpp)
  file(GLOB decompress_fuzz_headers CONFIGURE_DEPENDS core/*.h archive/codec.h)
  add_custom_command(OUTPUT ${decompress_fuzz_binary}
    COMMAND ${QPK_CLANGXX} -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined
      -fno-sanitize-recover=undefined -I${CMAKE_SOURCE_DIR} ${decompress_fuzz_sources}
      -o ${decompress_fuzz_binary}
    DEPENDS ${decompress_fuzz_sources} ${decompress_fuzz_headers}
    COMMENT "Building the decoder's fuzz target with clang++"
    VERBATIM)
  add_custom_target(decompress_fuzz ALL DEPENDS ${decompress_fuzz_binary})
  add_executable(decompress_seeds tests/fuzz/decompress_seeds.cpp)
  target_link_libraries(decompress_seeds maker)
  set(decompress_corpus ${CMAKE_BINARY_DIR}/decompress_corpus)
  add_test(NAME decompress_fuzz_seeds COMMAND decompress_seeds ${decompress_corpus})
  set_tests_properties(decompress_fuzz_seeds PROPERTIES FIXTURES_SETUP decompress_corpus)
  add_test(NAME decompress_fuzz COMMAND ${decompress_fuzz_binary} -max_total_time=20
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
    -artifact_prefix=${CMAKE_BINARY_DIR}/decompress_fuzz- ${decompress_corpus})
  set_tests_properties(decompress_fuzz PROPERTIES FIXTURES_REQUIRED decompress_corpus TIMEOUT 300)
endif()

# The codec's benchmark against zlib and LZ4, built when both are installed
# and run by hand (build/host/codec_bench); it is not a test. The measured
# code is optimised even in a debug build.
find_package(ZLIB)
find_path(QPK_LZ4_INCLUDE_DIR lz4hc.h)
find_library(QPK_LZ4_LIBRARY lz4)
if(ZLIB_FOUND AND QPK_LZ4_INCLUDE_DIR AND QPK_LZ4_LIBRARY)
  add_executable(codec_bench bench/codec_bench.cpp archive/codec.cpp maker/encoder.cpp)
  target_include_directories(codec_bench PRIVATE ${QPK_LZ4_INCLUDE_DIR})
  target_link_libraries(codec_bench core ZLIB::ZLIB ${QPK_LZ4_LIBRARY})
  target_compile_options(codec_bench PRIVATE -O2)
endif()

# The header and script readers' fuzz test, built the same way as the
# decoder's: with clang++ directly whenever it is installed. The seeds are
# written with the archive maker's own writers (PE headers, a payload section
# and a decoded script); the run is bounded by its number of inputs and uses
# a fixed seed. A crash or a sanitizer report fails it.
if(QPK_CLANGXX)
  set(script_fuzz_binary ${CMAKE_BINARY_DIR}/script_fuzz)
  set(script_fuzz_sources ${CMAKE_SOURCE_DIR}/tests/fuzz/script_fuzz.cpp ${ARCHIVE_SOURCES}
    ${CORE_SOURCES} ${CMAKE_SOURCE_DIR}/core/fatal_console.cpp)
  file(GLOB script_fuzz_headers CONFIGURE_DEPENDS core/*.h archive/*.h)
  add_custom_command(OUTPUT ${script_fuzz_binary}
    COMMAND ${QPK_CLANGXX} -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined
      -fno-sanitize-recover=undefined -I${CMAKE_SOURCE_DIR} ${script_fuzz_sources}
      -o ${script_fuzz_binary}
    DEPENDS ${script_fuzz_sources} ${script_fuzz_headers}
    COMMENT "Building the script reader's fuzz target with clang++"
    VERBATIM)
  add_custom_target(script_fuzz ALL DEPENDS ${script_fuzz_binary})
  add_executable(script_seeds tests/fuzz/script_seeds.cpp)
  target_link_libraries(script_seeds maker)
  set(script_corpus ${CMAKE_BINARY_DIR}/script_corpus)
  add_test(NAME script_fuzz_seeds COMMAND script_seeds ${script_corpus})
  set_tests_properties(script_fuzz_seeds PROPERTIES FIXTURES_SETUP script_corpus)
  add_test(NAME script_fuzz COMMAND ${script_fuzz_binary} -seed=1 -runs=5000 -max_len=8192
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
    -artifact_prefix=${CMAKE_BINARY_DIR}/script_fuzz- ${script_corpus})
  set_tests_properties(script_fuzz PROPERTIES FIXTURES_REQUIRED script_corpus TIMEOUT 300)
endif()
