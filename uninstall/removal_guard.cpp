// Which directories a removal may take away: whole-tree deletes and the walks up through emptied parents.
#include "uninstall/removal_guard.h"

#include "platform/path.h"

namespace {

// The path with '/' read as '\\' and one trailing separator removed.
String comparable(const String& path)
{
    String text = path;
    text.replace('/', '\\');
    if (text.ends_with('\\'))
        text.remove_last(1);
    return text;
}

bool is_plain_component(const String& component)
{
    if (component.is_empty() || component.equals(".") || component.equals(".."))
        return false;
    char last = component.last_char();
    return last != '.' && last != ' ';
}

// A server or share name that means a machine and a share, not one of the
// prefixes ("\\\\.\\", "\\\\?\\") through which a name reaches a local
// drive or a device.
bool is_plain_network_name(const String& name)
{
    return is_plain_component(name) && name.find_first_of("?*:<>|\"") < 0;
}

// The length of the root a plain directory path starts with: "X:\\", or
// "\\\\server\\share\\" with plain names; 0 for any other start.
int32_t plain_root_length(const String& text)
{
    if (drive_letter(text.c_str()) != 0)
        return text.char_at(2) == '\\' ? 3 : 0;
    int32_t root = network_root_length(text.c_str());
    if (root == 0 || text.char_at(root - 1) != '\\')
        return 0;
    int32_t split = text.find_char('\\', 2);
    String server = text.substring(2, split - 2);
    String share = text.substring(split + 1, root - split - 2);
    return is_plain_network_name(server) && is_plain_network_name(share) ? root : 0;
}

}  // namespace

bool is_plain_directory_path(const String& path)
{
    String text = path;
    text.replace('/', '\\');
    int32_t root = plain_root_length(text);
    if (root == 0)
        return false;
    String rest = comparable(text.substring(root));
    if (rest.is_empty())
        return false;
    int32_t start = 0;
    for (;;) {
        int32_t end = rest.find_char('\\', start);
        String component = rest.substring(start, end < 0 ? String::All : end - start);
        if (!is_plain_component(component))
            return false;
        if (end < 0)
            return true;
        start = end + 1;
    }
}

bool directory_holds(const String& directory, const String& location)
{
    String outer = comparable(directory);
    String inner = comparable(location);
    if (outer.is_empty() || inner.length() < outer.length())
        return false;
    if (inner.compare(outer, false, outer.length()) != 0)
        return false;
    return inner.length() == outer.length() || inner.char_at(outer.length()) == '\\';
}

bool is_guarded(const Vector<String>& forms, const Vector<String>& locations)
{
    for (int32_t i = 0; i < forms.count(); ++i) {
        const String& form = *forms.get(i);
        if (!is_plain_directory_path(form))
            return true;
        for (int32_t j = 0; j < locations.count(); ++j)
            if (!locations.get(j)->is_empty() && directory_holds(form, *locations.get(j)))
                return true;
    }
    return false;
}
