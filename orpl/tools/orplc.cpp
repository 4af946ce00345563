// orplc: the scenario compiler.
//
//   orplc [--check] [--entry NAME]... -o OUT.sb SOURCE.orpl...
//
// Compiles the sources (UTF-8) into one script file. With --check the calls
// are checked against the game's command set and the game's entry points
// (plus any --entry) must be present; any problem fails the build.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Compiler.h"
#include "Module.h"
#include "ScenarioCheck.h"
#include "script/CommandSet.h"

int main(int argc, char** argv) {
    bool check = false;
    std::string output;
    std::vector<std::string> entries;
    std::vector<orpl::SourceFile> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--entry" && i + 1 < argc) {
            entries.push_back(argv[++i]);
        } else if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "orplc: unknown option %s\n", a.c_str());
            return 2;
        } else {
            std::ifstream in(a, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "orplc: cannot read %s\n", a.c_str());
                return 1;
            }
            sources.push_back({a, std::string(std::istreambuf_iterator<char>(in), {})});
        }
    }
    if (output.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: orplc [--check] [--entry NAME]... -o OUT.sb SOURCE...\n");
        return 2;
    }
    const orpl::CompileResult result = orpl::Compile(sources);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    if (check) {
        for (const char* e : script::kGameEntryPoints) entries.push_back(e);
        const std::vector<std::string> problems = orplc::CheckScenario(result, entries);
        for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        if (!problems.empty()) return 1;
    }
    const std::vector<uint8_t> bytes = orpl::Serialize(result.module);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "orplc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
