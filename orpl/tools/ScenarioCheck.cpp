/*
 * Holds the command calls recorded by the compiler against the command tables and returns its
 * findings as text, leaving the compile result unchanged. CheckScenario first tests the entry
 * points, then takes each call site through three stages: the command's row, the argument letters,
 * then the use of the result and the texts. A call that fails one of the first two stages goes no
 * further, so the later ones can rely on a matched signature. CountLabelGlyphs supplies the count
 * for texts that have a glyph limit. Findings accumulate, so one run covers the whole scenario.
 */
#include "ScenarioCheck.h"

#include <cstring>

#include "script/CommandSet.h"

namespace orplc {

namespace {

// The match is exact, case included. kAdvCommands is searched first, so its row would win over one
// of the same name in kGameCommands.
const script::CommandSpec* FindCommand(const std::string& name) {
    for (const auto& c : script::kAdvCommands) {
        if (name == c.name) return &c;
    }
    for (const auto& c : script::kGameCommands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string At(const orpl::CallSite& s) { return s.file + ":" + std::to_string(s.line) + ": "; }

}  // namespace

int CountLabelGlyphs(const std::string& text) {
    int glyphs = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++i;
        } else if (c == '<') {
            // A tag that is never closed swallows the rest of the text, so nothing after it is
            // counted.
            const size_t close = text.find('>', i);
            i = close == std::string::npos ? text.size() : close + 1;
        } else if (IsLeadByte(c) && i + 1 < text.size()) {
            // "／" (0x81 0x5E) becomes a line break before display.
            if (!(c == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x5E)) ++glyphs;
            // Stepping over both bytes keeps the trail byte from being counted as a character of
            // its own. A lead byte that ends the text has no partner and falls to the branch
            // below, as one glyph.
            i += 2;
        } else {
            ++glyphs;
            ++i;
        }
    }
    return glyphs;
}

std::vector<std::string> CheckScenario(const orpl::CompileResult& compiled,
                                       const std::vector<std::string>& entryPoints) {
    std::vector<std::string> problems;
    const orpl::Module& m = compiled.module;
    auto startable = [&](const std::string& name) {
        const int f = m.FindFunction(name);
        return f >= 0 && m.functions[static_cast<size_t>(f)].params == 0;
    };
    for (const std::string& entry : entryPoints) {
        if (!startable(entry)) problems.push_back("entry point " + entry + " is missing (or takes arguments)");
    }
    for (const orpl::CallSite& site : compiled.calls) {
        const script::CommandSpec* spec = FindCommand(site.command);
        if (!spec) {
            problems.push_back(At(site) + "unknown command " + site.command);
            continue;
        }
        // "Quake$is" leaves "is". Without a '$', find gives npos, npos + 1 wraps to 0 and the
        // whole signature is compared.
        const std::string passed = site.signature.substr(site.signature.find('$') + 1);
        std::string expected = spec->args;
        bool ok = passed == expected;
        // With the optional flag, an expected "is" also accepts "i"; only one trailing text may be
        // left out.
        if (!ok && (spec->flags & script::kCmdOptionalText) && !expected.empty() && expected.back() == 's')
            ok = passed == expected.substr(0, expected.size() - 1);
        if (!ok) {
            problems.push_back(At(site) + site.command + " takes (" + expected + "), called with (" + passed + ")");
            continue;
        }
        if (site.resultUsed && !(spec->flags & script::kCmdResult))
            problems.push_back(At(site) + site.command + " gives no result");
        for (size_t i = 0; i < passed.size(); ++i) {
            if (passed[i] != 's') continue;
            // Texts are indexed by argument position, not by how many texts came before: for "is"
            // the text is texts[1].
            const std::string& text = site.texts[i];
            // These defaults hold unless a row names this command and this zero-based argument;
            // maxGlyphs 0 means no glyph limit.
            int maxBytes = script::kDefaultTextLimit, maxGlyphs = 0;
            for (const auto& limit : script::kTextLimits) {
                if (site.command == limit.command && static_cast<int>(i) == limit.argument) {
                    maxBytes = limit.maxBytes;
                    maxGlyphs = limit.maxGlyphs;
                }
            }
            if (static_cast<int>(text.size()) > maxBytes)
                problems.push_back(At(site) + site.command + " argument " + std::to_string(i + 1) + " is " +
                                   std::to_string(text.size()) + " bytes, more than " + std::to_string(maxBytes));
            if (maxGlyphs > 0 && CountLabelGlyphs(text) > maxGlyphs)
                problems.push_back(At(site) + site.command + " argument " + std::to_string(i + 1) + " has " +
                                   std::to_string(CountLabelGlyphs(text)) + " glyphs, more than " +
                                   std::to_string(maxGlyphs));
        }
        if (site.command == "Change" && !startable(site.texts[0]))
            problems.push_back(At(site) + "Change to " + site.texts[0] +
                               ", which the script lacks (or which takes arguments)");
    }
    return problems;
}

}  // namespace orplc
