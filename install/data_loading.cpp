// Reading the product's file data: the data block from the section and the volume files, with the user's help.
#include "install/data_loading.h"

#include "archive/layout.h"
#include "archive/message_numbers.h"
#include "core/message_format.h"
#include "core/result.h"
#include "install/run_state.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/system_locations.h"
#include "ui/error_box.h"
#include "ui/progress_window.h"
#include "ui/question_box.h"
#include "ui/windows.h"

namespace {

// The volume files beside the installer's own executable. A missing or
// wrong volume is asked for until it is there or the user gives up.
class VolumeFiles : public VolumeSource {
public:
    explicit VolumeFiles(RunState& run) : run_(run) {}

    bool open_volume(int32_t number) override
    {
        return file_.open(path_of(number), File::OpenExisting | File::NoWrite | File::ShareRead) == OpenSucceeded;
    }
    int64_t volume_size() override { return file_.size(); }
    bool read_volume(int32_t offset, void* destination, int32_t n) override
    {
        return file_.seek(offset) && file_.read(destination, n);
    }
    void close_volume() override { file_.close(); }

    bool try_again(int32_t number, int32_t attempts) override
    {
        String text;
        if (attempts > 1) {
            text.append(run_.message(MessageWrongVolume));
            text.append("\r\n\r\n");
        }
        String path = path_of(number);
        text.append(format_message(run_.message(MessageNextVolume),
                                   {number, MessageArgument::character(drive_letter(path.c_str()))}));
        if (!ok_cancel_box(run_, text.c_str(), run_.message(MessageNextVolumeCaption))
            && question_box(run_, run_.message(MessageConfirmCancel), run_.message(MessageQuestionCaption)))
            cancel_program(run_);
        return true;
    }

    void progress(int32_t percent) override { ignore(set_progress(run_, percent)); }

private:
    String path_of(int32_t number)
    {
        const String& base = run_.archive.parts.script.volume_base_name;
        return join_path(program_directory(), format_message(VolumeNameFormat, {base, number}));
    }

    RunState& run_;
    File file_;
};

void stop_if_damaged(RunState& run, ArchiveStatus status)
{
    if (!status.is_ok())
        corrupt_installer(run, status.code());
}

}  // namespace

void load_file_data(RunState& run)
{
    InstallerParts& parts = run.archive.parts;
    DataBlock& block = run.install.data;
    uint32_t pause = parts.script.progress_pause;
    VolumeFiles volumes(run);
    stop_if_damaged(run, assemble_data_block(parts, volumes, block));
    pause_progress(run, pause);
    show_stage(run, MessageCheckingDataStatus, 36);
    stop_if_damaged(run, verify_data_block(parts, block));
    pause_progress(run, pause);
    if (!data_block_is_compressed(parts))
        return;
    show_stage(run, MessageDecompressingStatus, 40);
    stop_if_damaged(run, decode_data_block(parts, block));
    pause_progress(run, pause);
}
