# The native build: the portable libraries and their unit tests, under the
# address and undefined-behaviour sanitizers.
option(QPK_SANITIZE "Build the native tests with ASan and UBSan" ON)
find_package(GTest REQUIRED)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS core/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "fatal_console\\.cpp$")
add_library(core STATIC ${CORE_SOURCES})
add_library(core_console STATIC core/fatal_console.cpp)

set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# One native test binary per subsystem, built from tests/<dir>/*_test.cpp.
function(qpk_host_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS tests/${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${CORE_SOURCES} core/fatal_console.cpp ${ARGN})
  target_link_libraries(${name} GTest::gtest GTest::gtest_main)
  if(QPK_SANITIZE)
    target_compile_options(${name} PRIVATE ${SANITIZE_FLAGS})
    target_link_options(${name} PRIVATE ${SANITIZE_FLAGS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

qpk_host_tests(core_tests core)
qpk_host_tests(app_tests app app/command_line.cpp)
qpk_host_tests(install_tests install_portable install/variable_expansion.cpp)

# The payload archive's portable code and the archive maker's library part
# (its command-line front end, maker/main.cpp, is left out), compiled into
# each test binary that needs them so that they run under the sanitizers.
file(GLOB ARCHIVE_SOURCES CONFIGURE_DEPENDS archive/*.cpp)
# The archive's engine glue reaches the platform and the user interface and
# is built only for Windows.
list(FILTER ARCHIVE_SOURCES EXCLUDE REGEX "/(installer_archive|script_defaults|background_hook)\\.cpp$")
file(GLOB MAKER_SOURCES CONFIGURE_DEPENDS maker/*.cpp)
list(FILTER MAKER_SOURCES EXCLUDE REGEX "main\\.cpp$")
qpk_host_tests(archive_tests archive ${ARCHIVE_SOURCES})
qpk_host_tests(maker_tests maker ${MAKER_SOURCES} ${ARCHIVE_SOURCES})
qpk_host_tests(platform_tests platform_portable platform/path.cpp platform/version_text.cpp)
qpk_host_tests(ui_tests ui_portable ui/gradient_bands.cpp ui/bitmap_format.cpp)
