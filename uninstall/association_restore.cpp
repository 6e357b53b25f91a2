// Undoing the file associations of an installation: defaults restored from the backups, the keys it made removed.
#include "uninstall/association_restore.h"

#include "core/result.h"
#include "install/run_state.h"
#include "platform/registry.h"

namespace {

// Gives the current key its earlier default value back from the backup.
// True when there was a backup to restore.
bool restore_default(Registry& key, const String& backup_name)
{
    String saved = key.get_string(backup_name.c_str(), "", 0);
    if (saved.is_blank())
        return false;
    ignore(key.set_string("", saved, 0));
    ignore(key.delete_value(backup_name.c_str()));
    return true;
}

// Restores the default, or deletes it when it is the installation's own:
// without a backup and, when owned_text is given, still holding that text.
void restore_or_clear_default(Registry& key, const String& backup_name, const char* owned_text)
{
    if (restore_default(key, backup_name))
        return;
    if (owned_text && key.get_string("", "", 0).compare(owned_text, false) != 0)
        return;
    ignore(key.delete_value(""));
}

// The verb below the open "shell" key: it goes unless its command was
// restored.
void restore_verb(Registry& shell, const String& backup_name, const String& verb)
{
    if (shell.open_subkey(verb.c_str(), Registry::ExistingOnly) == Registry::Opening::Failed)
        return;
    bool restored = false;
    if (shell.open_subkey("command", Registry::ExistingOnly) != Registry::Opening::Failed) {
        restored = restore_default(shell, backup_name);
        shell.close();
    }
    shell.close();
    if (!restored)
        ignore(shell.delete_key(verb.c_str(), 0));
}

// The file type's key and its subkeys; the type key stays open.
void restore_file_type(Registry& type, const String& backup_name, const AssociationRecord& a)
{
    restore_or_clear_default(type, backup_name, nullptr);
    if (type.open_subkey("DefaultIcon", Registry::ExistingOnly) != Registry::Opening::Failed) {
        restore_or_clear_default(type, backup_name, nullptr);
        type.close();
        ignore(type.delete_key("DefaultIcon", Registry::OnlyIfEmpty));
    }
    if (type.open_subkey("shell", Registry::ExistingOnly) != Registry::Opening::Failed) {
        restore_or_clear_default(type, backup_name, a.verb.c_str());
        restore_verb(type, backup_name, a.verb);
        type.close();
        ignore(type.delete_key("shell", Registry::OnlyIfEmpty));
    }
}

void restore_association(const String& backup_name, const AssociationRecord& a)
{
    Registry key;
    if (key.open(RegistryClassesRoot, a.extension.c_str(), Registry::ExistingOnly) != Registry::Opening::Failed) {
        restore_or_clear_default(key, backup_name, a.file_type.c_str());
        key.close();
    }
    if (key.open(RegistryClassesRoot, a.file_type.c_str(), Registry::ExistingOnly) != Registry::Opening::Failed) {
        restore_file_type(key, backup_name, a);
        key.close();
        ignore(key.delete_key_path(RegistryClassesRoot, a.file_type.c_str(), Registry::OnlyIfEmpty));
    }
    if (Registry::key_exists(RegistryClassesRoot, a.extension.c_str()))
        ignore(key.delete_key_path(RegistryClassesRoot, a.extension.c_str(), Registry::OnlyIfEmpty));
}

}  // namespace

void restore_associations(RunState& run, const Vector<AssociationRecord>& associations)
{
    String backup_name = run.settings.product_name + " Backup";
    for (int32_t i = 0; i < associations.count(); ++i)
        restore_association(backup_name, *associations.get(i));
}
