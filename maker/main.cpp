// qpkmake, the archive maker: builds installers from project files, lists, verifies and extracts them.
#include "core/string.h"
#include "maker/encoder.h"
#include "maker/host_files.h"
#include "maker/installer_builder.h"
#include "maker/installer_extraction.h"
#include "maker/installer_inspection.h"
#include "maker/installer_report.h"
#include "maker/pe_section.h"
#include "maker/progress_line.h"
#include "maker/project.h"
#include "maker/project_file_path.h"
#include "maker/project_values.h"

#include <stdio.h>
#include <string.h>

// The exit codes every command keeps, which scripts and CI jobs test.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitUsage = 1,      // the command line is wrong
    ExitBadInput = 2,   // the project or its files are wrong (build); the installer is damaged (list, verify, extract)
};

static const char usage[] =
    "usage: qpkmake build PROJECT [-o SETUP.EXE] [--stub STUB | --engine win32|win64] [--level N]\n"
    "                             [--volume-size N|0] [--threads N] [-D NAME=VALUE]... [-q] [--werror]\n"
    "       qpkmake list [--json] SETUP.EXE\n"
    "       qpkmake verify SETUP.EXE\n"
    "       qpkmake extract SETUP.EXE DIR [-q]\n"
    "       qpkmake uninstaller SETUP.EXE UNINSTALL.EXE\n"
    "\n"
    "-D NAME=VALUE sets ${NAME} in the project's values (${ENV:NAME} reads the environment);\n"
    "-q prints errors only; --werror makes the project's warnings errors.\n"
    "--engine picks the engine build: win32 (the default) or win64 (the native registry view\n"
    "and Program Files of 64-bit Windows).\n"
    "--threads N (or -j N) compresses on N threads, by default one per processor; the\n"
    "installer is the same bytes whatever N is.\n"
    "Exit codes: 0 success; 1 usage error; 2 the project or its files are wrong (build)\n"
    "or the installer is damaged (list, verify, extract).\n";

// The most threads --threads takes: more than any machine the maker runs on
// has, and few enough that a mistyped number does not start thousands.
static const int MaxThreads = 1024;

static int fail_usage(const char* why)
{
    fprintf(stderr, "qpkmake: %s\n%s", why, usage);
    return ExitUsage;
}

// The engine stub of the build named (win32 or win64): beside qpkmake
// (the 32-bit Windows build keeps both in one directory), in that Windows
// build beside the native one, or in the source tree's build directory.
static String default_stub(const char* program, const String& engine)
{
    String here = host_directory_part(String(program));
    String tree = "../" + engine + "/quillpack.exe";
    const String candidates[] = { engine == "win32" ? here + "quillpack.exe" : String(), here + tree,
                                  "build/" + engine + "/quillpack.exe" };
    for (const String& candidate : candidates)
        if (!candidate.is_empty() && is_host_file(candidate.c_str()))
            return candidate;
    return String();
}

// The machine each engine build is made for.
static uint32_t machine_of_engine(const String& engine)
{
    return engine == "win64" ? PeMachineAmd64 : PeMachineI386;
}

struct BuildArguments {
    const char* project = nullptr;
    String stub;
    String engine;      // win32 or win64; empty: not named
    BuildSettings settings;
    Vector<ProjectDefine> defines;
    bool quiet = false;
    bool warnings_are_errors = false;
};

static bool refuse(String& error, const char* text)
{
    error = text;
    return false;
}

// The options that take a value; false with error set when one is wrong.
static bool parse_valued_option(const char* a, const char* value, BuildArguments& args, String& error)
{
    int64_t n = 0;
    if (strcmp(a, "-o") == 0)
        args.settings.output_path = value;
    else if (strcmp(a, "--stub") == 0)
        args.stub = value;
    else if (strcmp(a, "--engine") == 0) {
        args.engine = value;
        if (args.engine != "win32" && args.engine != "win64")
            return refuse(error, "--engine takes win32 or win64");
    }
    else if (strcmp(a, "--level") == 0) {
        if (!parse_number(String(value), EncoderFastestLevel, EncoderBestLevel, n))
            return refuse(error, "--level takes a number from 1 to 9");
        args.settings.level = (int)n;
    } else if (strcmp(a, "--threads") == 0 || strcmp(a, "-j") == 0) {
        if (!parse_number(String(value), 1, MaxThreads, n))
            return refuse(error, String::formatted("%s takes a number of threads from 1 to %d", a, MaxThreads).c_str());
        args.settings.threads = (int)n;
    } else if (strcmp(a, "--volume-size") == 0) {
        if (!parse_number(String(value), 0, 0x7FFFFFFF, n) || (n > 0 && n < 4096))
            return refuse(error, "--volume-size takes a number of bytes from 4096 on, or 0 for no volumes");
        args.settings.volume_size = n;
    } else if (!parse_define(value, *args.defines.push_back()))
        return refuse(error, String::formatted("-D takes NAME=VALUE, not '%s'", value).c_str());
    return true;
}

static bool parse_build_arguments(int argc, char** argv, BuildArguments& args, String& error)
{
    const char* valued[] = { "-o", "--stub", "--engine", "--level", "--volume-size", "--threads", "-j", "-D" };
    for (int i = 2; i < argc; ++i) {
        const char* a = argv[i];
        bool takes_value = false;
        for (const char* option : valued)
            takes_value = takes_value || strcmp(a, option) == 0;
        if (takes_value && i + 1 < argc) {
            if (!parse_valued_option(a, argv[++i], args, error))
                return false;
        } else if (strcmp(a, "-q") == 0)
            args.quiet = true;
        else if (strcmp(a, "--werror") == 0)
            args.warnings_are_errors = true;
        else if (a[0] != '-' && !args.project)
            args.project = a;
        else
            return refuse(error, String::formatted("unexpected argument '%s'", a).c_str());
    }
    if (!args.stub.is_empty() && !args.engine.is_empty())
        return refuse(error, "--stub names the engine itself; leave out --engine");
    return args.project ? true : refuse(error, "build needs a project file");
}

static String default_output(const Project& project)
{
    if (!project.output.is_empty())
        return project_file_path(project, project.output);
    return host_file_stem(project.path) + "-setup.exe";
}

// Prints the project's warnings from the first one given on; false, with
// error set, when they are to count as errors.
static bool report_warnings(const BuildArguments& args, const Project& project, int32_t first, String& error)
{
    const char* kind = args.warnings_are_errors ? "error" : "warning";
    for (int32_t i = first; i < project.warnings.count(); ++i)
        if (!args.quiet || args.warnings_are_errors)
            fprintf(stderr, "qpkmake: %s: %s\n", kind, project.warnings.get(i)->c_str());
    int32_t count = project.warnings.count() - first;
    if (args.warnings_are_errors && count > 0)
        return refuse(error, String::formatted("%d warnings, which --werror makes errors", count).c_str());
    return true;
}

// Reads the project and the engine stub. The project's warnings (what the
// installer will ignore) go to stderr as soon as it is read and the build
// goes on after them, unless they are to count as errors.
static bool load_inputs(BuildArguments& args, const char* program, Project& project, String& stub,
                        String& error)
{
    String engine = args.engine.is_empty() ? String("win32") : args.engine;
    if (args.stub.is_empty())
        args.stub = default_stub(program, engine);
    if (args.stub.is_empty())
        return refuse(error, String::formatted("no %s engine found; build it, or name a stub with --stub",
                                               engine.c_str()).c_str());
    project.defines = args.defines;
    if (!load_project(args.project, project, error))
        return false;
    if (!report_warnings(args, project, 0, error) || !read_host_file(args.stub.c_str(), stub, error))
        return false;
    if (!args.engine.is_empty() && stub_machine(stub) != machine_of_engine(args.engine))
        return refuse(error, String::formatted("%s is not the %s engine: %s", args.stub.c_str(), args.engine.c_str(),
                                               describe_pe_kind(stub).c_str()).c_str());
    return true;
}

static void report_built(const BuildArguments& args, const BuiltInstaller& built)
{
    if (args.quiet)
        return;
    printf("wrote %s: %d bytes, %d files, data block %d bytes, %d volume files\n",
           args.settings.output_path.c_str(), built.installer.length(), built.file_count, built.data_block_size,
           built.volumes.count());
    for (int32_t i = 0; i < built.volume_names.count(); ++i)
        printf("wrote %s: %d bytes\n", built.volume_names.get(i)->c_str(), built.volumes.get(i)->length());
}

static int run_build(int argc, char** argv)
{
    BuildArguments args;
    String error;
    if (!parse_build_arguments(argc, argv, args, error))
        return fail_usage(error.c_str());
    Project project;
    String stub;
    ProgressLine progress(stderr);
    if (!args.quiet && is_terminal(stderr))
        args.settings.progress = &progress;
    if (load_inputs(args, argv[0], project, stub, error)) {
        if (args.settings.output_path.is_empty())
            args.settings.output_path = default_output(project);
        BuiltInstaller built;
        String folder = host_directory_part(args.settings.output_path);
        // The build warns of what it finds in the files it reads; under
        // --werror they keep the installer from being written.
        int32_t read_warnings = project.warnings.count();
        bool done = build_installer(project, stub, args.settings, built, error);
        progress.finish();
        done = done && report_warnings(args, project, read_warnings, error)
            && (folder.is_empty() || make_host_directories(folder, error))
            && write_installer(built, args.settings.output_path.c_str(), error);
        if (done) {
            report_built(args, built);
            return ExitSuccess;
        }
    }
    fprintf(stderr, "qpkmake: %s\n", error.c_str());
    return ExitBadInput;
}

static int run_inspection(const char* command, int argc, char** argv)
{
    bool json = argc == 4 && strcmp(command, "list") == 0 && strcmp(argv[2], "--json") == 0;
    if (argc != 3 && !json)
        return fail_usage("list and verify take the installer's path (list also --json before it)");
    InstallerInspection inspection;
    bool sound = inspect_installer(argv[argc - 1], inspection);
    if (json)
        fputs(listing_json(inspection).c_str(), stdout);
    else if (strcmp(command, "list") == 0)
        print_listing(stdout, inspection);
    else
        print_verification(stdout, inspection);
    return sound ? ExitSuccess : ExitBadInput;
}

static void report_extraction(const InstallerInspection& in, const char* directory, const ExtractionResult& result)
{
    printf("extracted %d files of %s to %s (engine: %s)\n", result.files_written, in.path.c_str(), directory,
           describe_pe_kind(in.bytes).c_str());
    if (result.differences.count() == 0) {
        printf("qpkmake build %s/%s --stub <the same engine> rebuilds it byte for byte\n", directory,
               ExtractedProjectName);
        return;
    }
    printf("qpkmake build %s/%s rebuilds it with the same content, not the same bytes:\n", directory,
           ExtractedProjectName);
    for (int32_t i = 0; i < result.differences.count(); ++i)
        printf("  %s\n", result.differences.get(i)->c_str());
}

// Writes the installer's files and a project that builds it again; a
// damaged installer writes nothing.
static int run_extract(int argc, char** argv)
{
    bool quiet = argc == 5 && strcmp(argv[4], "-q") == 0;
    if (argc != 4 && !quiet)
        return fail_usage("extract takes the installer's path and a folder");
    InstallerInspection inspection;
    if (!inspect_installer(argv[2], inspection)) {
        print_verification(stderr, inspection);
        return ExitBadInput;
    }
    ExtractionResult result;
    int32_t code = 0;
    String error;
    if (!extract_installer(inspection, String(argv[3]), result, code, error)) {
        if (code != 0)
            fprintf(stderr, "qpkmake: %s is damaged: %s (code %d)\n", argv[2], error.c_str(), code);
        else
            fprintf(stderr, "qpkmake: %s\n", error.c_str());
        return ExitBadInput;
    }
    if (!quiet)
        report_extraction(inspection, argv[3], result);
    return ExitSuccess;
}

// Writes the uninstaller the engine would place: the installer without its
// payload section, built by the engine's own code.
static int run_uninstaller(int argc, char** argv)
{
    if (argc != 4)
        return fail_usage("uninstaller takes the installer's path and the output path");
    InstallerInspection inspection;
    if (!inspect_installer(argv[2], inspection)) {
        print_verification(stderr, inspection);
        return ExitBadInput;
    }
    String error;
    if (!write_host_file(argv[3], inspection.uninstaller_image, error)) {
        fprintf(stderr, "qpkmake: %s\n", error.c_str());
        return ExitBadInput;
    }
    return ExitSuccess;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return fail_usage("no command");
    if (strcmp(argv[1], "build") == 0)
        return run_build(argc, argv);
    if (strcmp(argv[1], "list") == 0 || strcmp(argv[1], "verify") == 0)
        return run_inspection(argv[1], argc, argv);
    if (strcmp(argv[1], "extract") == 0)
        return run_extract(argc, argv);
    if (strcmp(argv[1], "uninstaller") == 0)
        return run_uninstaller(argc, argv);
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        fputs(usage, stdout);
        return ExitSuccess;
    }
    return fail_usage("unknown command");
}
