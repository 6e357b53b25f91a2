// The log an administrator names with /l:"file": each run appends its block there, whatever the product says.
#include "install/admin_log.h"

#include "core/date_format.h"
#include "core/message_format.h"
#include "core/result.h"
#include "install/run_state.h"
#include "platform/file_functions.h"

String uninstallation_log_block(const RunState& run, const String& date, const String& report)
{
    String block;
    block.append(format_message("\r\nUninstallation log for: %s\r\n", {run.settings.product_name}));
    block.append(format_message("Uninstall date: %s\r\n", {date}));
    block.append(format_message("Uninstall location: %s\r\n", {run.settings.install_directory}));
    block.append("\r\n");
    block.append(report);
    return block;
}

void append_to_admin_log(const RunState& run, const String& block)
{
    if (run.settings.log_file.is_empty())
        return;
    ignore(append_to_file(run.settings.log_file.c_str(), block.c_str(), 0));
}

String log_date()
{
    return now_text("d-M-yy h:ii:ssap");
}
