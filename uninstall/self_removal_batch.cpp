// The text of the batch file that removes the uninstaller once its process has ended.
#include "uninstall/self_removal_batch.h"

String batch_path_text(const String& path)
{
    String text = path;
    text.replace("%", "%%");
    return text;
}

String self_removal_batch(const String& program, const String& uninstall_folder, const String& install_directory,
                          const String& batch_path)
{
    String own = batch_path_text(program);
    String text = ":Repeat\r\n";
    text.append_format("del \"%s\"\r\n", own.c_str());
    text.append_format("if exist \"%s\" goto Repeat\r\n", own.c_str());
    if (!uninstall_folder.is_empty())
        text.append_format("rd \"%s\"\r\n", batch_path_text(uninstall_folder).c_str());
    text.append_format("rd \"%s\"\r\n", batch_path_text(install_directory).c_str());
    text.append_format("del \"%s\"\r\n", batch_path_text(batch_path).c_str());
    return text;
}
