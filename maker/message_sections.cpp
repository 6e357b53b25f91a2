// The [Messages] sections and the message table built from them over the built-in texts.
#include "maker/project_parser.h"

#include "archive/layout.h"
#include "core/result.h"
#include "maker/default_messages.h"
#include "maker/project_values.h"

bool read_messages_section(ProjectParser& parser, const IniSection& section, const String& language)
{
    for (int32_t i = 0; i < section.lines.count(); ++i) {
        const IniLine& line = *section.lines.get(i);
        int64_t number = 0;
        if (!line.has_value || !parse_number(line.key, 0, MaxMessages - 1, number))
            return parser.fail(line.number, "expected 'number = text' with a number from 0 to %d",
                               MaxMessages - 1);
        MessageOverride& entry = *parser.messages.push_back();
        entry.language = language;
        entry.number = (int32_t)number;
        entry.line = line.number;
        if (!unescape_text(line.value, entry.text))
            return parser.fail(line.number, "a backslash in a message starts \\n, \\r, \\t or \\\\");
    }
    return true;
}

static int32_t language_index(const Array<String>& names, const String& name)
{
    for (int32_t i = 0; i < names.count(); ++i)
        if (names.get(i)->compare(name, false) == 0)
            return i;
    return -1;
}

// Every language named by a section or an association must be one of the
// project's languages, in any letter case. The engine makes an association
// only when its language is the chosen one spelled exactly, so each
// association takes the spelling of the Languages line.
static bool check_languages(ProjectParser& parser)
{
    InstallScript& s = parser.project.script;
    for (int32_t i = 0; i < parser.messages.count(); ++i) {
        const MessageOverride& m = *parser.messages.get(i);
        if (!m.language.is_empty() && language_index(s.language_names, m.language) < 0)
            return parser.fail(m.line, "messages for '%s', which is not one of the Languages", m.language.c_str());
    }
    for (int32_t i = 0; i < s.associations.count(); ++i) {
        String& language = s.associations.at(i)->language;
        if (language.is_empty())
            continue;
        int32_t declared = language_index(s.language_names, language);
        if (declared < 0)
            return parser.fail(*parser.association_lines.get(i), "the association's Language '%s' is not one of "
                               "the Languages", language.c_str());
        language = *s.language_names.get(declared);
    }
    return true;
}

// A message that the engine formats must read exactly the kinds of the
// arguments it is given, or the installer would read arguments it never
// passed, or read them as the wrong kind. Every other message must read
// none: a text can reach a formatting call as its format with no argument
// at all (an error box, for one, takes a format), where a conversion would
// read what was never passed. So "%%" is the only percent sign a message
// may hold outside its conversions.
static bool check_format(ProjectParser& parser, const MessageOverride& m)
{
    String wanted, found;
    ignore(format_argument_kinds(message_arguments(m.number), wanted));
    if (format_argument_kinds(m.text.c_str(), found) && found.compare(wanted) == 0)
        return true;
    if (wanted.is_empty())
        return parser.fail(m.line, "message %d is shown without arguments, so it can hold no conversion; write %%%% "
                           "for a percent sign", m.number);
    return parser.fail(m.line, "message %d is formatted with the arguments %s; write %%%% for a percent sign",
                       m.number, message_arguments(m.number));
}

// The override of message number in the language, or null: one of that
// language's own section, else one of [Messages]; the last one given wins.
static const MessageOverride* find_override(const ProjectParser& parser, int32_t number, const String& language)
{
    const MessageOverride* general = nullptr;
    const MessageOverride* own = nullptr;
    for (int32_t i = 0; i < parser.messages.count(); ++i) {
        const MessageOverride& m = *parser.messages.get(i);
        if (m.number != number)
            continue;
        if (m.language.is_empty())
            general = &m;
        else if (m.language.compare(language, false) == 0)
            own = &m;
    }
    return own ? own : general;
}

bool build_message_table(ProjectParser& parser)
{
    InstallScript& s = parser.project.script;
    if (s.language_names.count() == 0)
        s.language_names.append(String("English"));
    if (!check_languages(parser))
        return false;
    int32_t rows = DefaultMessageCount;
    for (int32_t i = 0; i < parser.messages.count(); ++i) {
        const MessageOverride& m = *parser.messages.get(i);
        if (!check_format(parser, m))
            return false;
        rows = m.number + 1 > rows ? m.number + 1 : rows;
    }
    int32_t languages = s.language_names.count();
    s.messages.set_count(rows);
    for (int32_t n = 0; n < rows; ++n) {
        Array<String>& row = *s.messages.at(n);
        row.set_count(languages);
        for (int32_t i = 0; i < languages; ++i) {
            const MessageOverride* m = find_override(parser, n, *s.language_names.get(i));
            *row.at(i) = m ? m->text : String(default_message(n));
        }
    }
    return true;
}
