// qpkmake, the archive maker: builds installers from project files, lists and verifies them.
#include "core/string.h"
#include "maker/encoder.h"
#include "maker/host_files.h"
#include "maker/installer_builder.h"
#include "maker/installer_inspection.h"
#include "maker/installer_report.h"
#include "maker/project.h"
#include "maker/project_file_path.h"
#include "maker/project_values.h"

#include <stdio.h>
#include <string.h>

static const char usage[] =
    "usage: qpkmake build PROJECT [-o SETUP.EXE] [--stub STUB] [--level N] [--volume-size N]\n"
    "       qpkmake list SETUP.EXE\n"
    "       qpkmake verify SETUP.EXE\n"
    "       qpkmake uninstaller SETUP.EXE UNINSTALL.EXE\n";

static int fail_usage(const char* why)
{
    fprintf(stderr, "qpkmake: %s\n%s", why, usage);
    return 2;
}

// The engine stub beside qpkmake (the Windows build keeps both in one
// directory), in the Windows build beside the native one, or in the source
// tree's build directory.
static String default_stub(const char* program)
{
    String here = host_directory_part(String(program));
    const String candidates[] = { here + "quillpack.exe", here + "../win32/quillpack.exe",
                                  String("build/win32/quillpack.exe") };
    for (const String& candidate : candidates)
        if (is_host_file(candidate.c_str()))
            return candidate;
    return String();
}

struct BuildArguments {
    const char* project = nullptr;
    String stub;
    BuildSettings settings;
};

static bool refuse(String& error, const char* text)
{
    error = text;
    return false;
}

static bool parse_build_arguments(int argc, char** argv, BuildArguments& args, String& error)
{
    for (int i = 2; i < argc; ++i) {
        const char* a = argv[i];
        bool has_value = i + 1 < argc;
        int64_t n = 0;
        if (strcmp(a, "-o") == 0 && has_value)
            args.settings.output_path = argv[++i];
        else if (strcmp(a, "--stub") == 0 && has_value)
            args.stub = argv[++i];
        else if (strcmp(a, "--level") == 0 && has_value) {
            if (!parse_number(String(argv[++i]), EncoderFastestLevel, EncoderBestLevel, n))
                return refuse(error, "--level takes a number from 1 to 9");
            args.settings.level = (int)n;
        } else if (strcmp(a, "--volume-size") == 0 && has_value) {
            if (!parse_number(String(argv[++i]), 4096, 0x7FFFFFFF, n))
                return refuse(error, "--volume-size takes a number of bytes from 4096 on");
            args.settings.volume_size = n;
        } else if (a[0] != '-' && !args.project)
            args.project = a;
        else
            return refuse(error, String::formatted("unexpected argument '%s'", a).c_str());
    }
    return args.project ? true : refuse(error, "build needs a project file");
}

static String default_output(const Project& project)
{
    if (!project.output.is_empty())
        return project_file_path(project, project.output);
    return host_file_stem(project.path) + "-setup.exe";
}

// Reads the project and the engine stub. The project's warnings (what the
// installer will ignore) go to stderr as soon as it is read; the build goes
// on after them.
static bool load_inputs(BuildArguments& args, const char* program, Project& project, String& stub,
                        String& error)
{
    if (args.stub.is_empty())
        args.stub = default_stub(program);
    if (args.stub.is_empty())
        return refuse(error, "no engine stub found; name one with --stub");
    if (!load_project(args.project, project, error))
        return false;
    for (int32_t i = 0; i < project.warnings.count(); ++i)
        fprintf(stderr, "qpkmake: warning: %s\n", project.warnings.get(i)->c_str());
    return read_host_file(args.stub.c_str(), stub, error);
}

static int run_build(int argc, char** argv)
{
    BuildArguments args;
    String error;
    if (!parse_build_arguments(argc, argv, args, error))
        return fail_usage(error.c_str());
    Project project;
    String stub;
    if (load_inputs(args, argv[0], project, stub, error)) {
        if (args.settings.output_path.is_empty())
            args.settings.output_path = default_output(project);
        BuiltInstaller built;
        if (build_installer(project, stub, args.settings, built, error)
            && write_installer(built, args.settings.output_path.c_str(), error)) {
            printf("wrote %s: %d bytes, %d files, data block %d bytes, %d volume files\n",
                   args.settings.output_path.c_str(), built.installer.length(), built.file_count,
                   built.data_block_size, built.volumes.count());
            for (int32_t i = 0; i < built.volume_names.count(); ++i)
                printf("wrote %s: %d bytes\n", built.volume_names.get(i)->c_str(), built.volumes.get(i)->length());
            return 0;
        }
    }
    fprintf(stderr, "qpkmake: %s\n", error.c_str());
    return 1;
}

static int run_inspection(const char* command, int argc, char** argv)
{
    if (argc != 3)
        return fail_usage("list and verify take the installer's path");
    InstallerInspection inspection;
    bool sound = inspect_installer(argv[2], inspection);
    if (strcmp(command, "list") == 0)
        print_listing(stdout, inspection);
    else
        print_verification(stdout, inspection);
    return sound ? 0 : 1;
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
        return 1;
    }
    FILE* out = fopen(argv[3], "wb");
    const String& image = inspection.uninstaller_image;
    bool written = out && fwrite(image.c_str(), 1, (size_t)image.length(), out) == (size_t)image.length();
    if (out && fclose(out) != 0)
        written = false;
    if (!written) {
        fprintf(stderr, "qpkmake: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return fail_usage("no command");
    if (strcmp(argv[1], "build") == 0)
        return run_build(argc, argv);
    if (strcmp(argv[1], "list") == 0 || strcmp(argv[1], "verify") == 0)
        return run_inspection(argv[1], argc, argv);
    if (strcmp(argv[1], "uninstaller") == 0)
        return run_uninstaller(argc, argv);
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    return fail_usage("unknown command");
}
