// Which directories a removal may take away: whole-tree deletes and the walks up through emptied parents.
#include "uninstall/removal_guard.h"

#include "platform/path.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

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

}  // namespace

bool is_plain_directory_path(const String& path)
{
    if (drive_letter(path.c_str()) == 0 || !is_separator(path.char_at(2)))
        return false;
    String rest = comparable(path.substring(3));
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
