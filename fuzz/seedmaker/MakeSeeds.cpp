// Writes the seed corpora of the fuzz targets, one folder per target:
//   fuzz_seeds <out> <demo sources> <build folder>
// The settings files are the ones the game writes; the sounds, archive
// entries, texts and script calls come from the demo data and scenario.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Compiler.h"
#include "HeadlessGame.h"
#include "ScriptCommandsInput.h"
#include "adv/AdvScene.h"
#include "adv/GameDatRecord.h"
#include "app/SaveBlockOwners.h"
#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "archive/PackWriter.h"
#include "game/Config.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Profile.h"
#include "platform/Sjis.h"
#include "platform/TextRasterizer.h"
#include "save/SaveLoadStage.h"
#include "script/CommandSet.h"
#include "script/ScriptHost.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace {

namespace fs = std::filesystem;

std::string g_out;

void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    platform::MakeDirectory(g_out + "/" + target);
    platform::WriteFileAtomic(g_out + "/" + target + "/" + name, bytes.data(), bytes.size());
}

// The same, unless the target has a seed of these very bytes already.
void PutNew(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    static std::set<std::pair<std::string, std::vector<uint8_t>>> seen;
    if (seen.insert({target, bytes}).second) Put(target, name, bytes);
}

std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

void SettingsFiles(const std::string& folder) {
    CConfig config;
    config.Save();
    Put("configdat", "default", Read(CConfig::FilePath()));
    for (int i = 0; i < CFG_COUNT; ++i) config[i] = CConfig::MaxValue(i);
    config.Save();
    Put("configdat", "max", Read(CConfig::FilePath()));

    GameDatRecord record;
    for (int id : {1, 2, 8, 12, 16, 21, 25}) record.MarkMessageRead(id);
    record.UnlockReplay(0);
    record.SetCgSeen(2);
    record.MarkOpeningSeen("op");
    record.Save(CAdvScene::GameDatPath());
    Put("gamedat", "record", Read(CAdvScene::GameDatPath()));

    const std::string latest = LatestSlotFilePath();
    platform::WriteProfileString(latest, "latest", "auto", "110");
    platform::WriteProfileString(latest, "latest", "quick", "110");
    platform::WriteProfileString(latest, "latest", "user", "4");
    Put("latestdat", "latest", Read(latest));

    const std::string store = folder + "/registry";
    platform::SetKeyValueStorePath(store);
    platform::SetStoredValue("HKCU\\Other\\Value", "1");
    platform::SetStoredValue(platform::kUserDefinedFontKey, folder + "/TOLVE.TTE");
    Put("keyvaluestore", "registry", Read(store));

    // A new game's save, with every block's owner writing its part.
    RegisterSaveBlockOwners();
    g_game.saveData.ResetForNewGame(0);
    g_game.saveData.SetFlag(1001, 1);
    if (g_game.saveData.Save(0)) Put("saveload", "newgame", Read(CSaveData::GetSlotPath(0)));
}

// A picture target's seeds: the demo's own files of one kind, small ones.
bool PutPicture(const std::string& name, const std::vector<uint8_t>& bytes, int* counts) {
    static const struct {
        const char* extension;
        const char* target;
    } kKinds[] = {{".bmp", "gfx_bmp"}, {".til", "gfx_til"}, {".wm2", "gfx_wm2"}};
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        const std::string ext = kKinds[k].extension;
        if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) continue;
        if (counts[k] >= 8 || bytes.size() >= 65536) return false;
        Put(kKinds[k].target, "s" + std::to_string(counts[k]++), bytes);
        return true;
    }
    return false;
}

// Every Ogg sound of the demo archives, small pictures of each kind; a few
// small entries of each kind
// packed into archives of every method, with loose files beside them.
void ArchiveFiles(const std::string& build) {
    g_archiveManager.Init(4);
    g_archiveManager.OpenArchive((build + "/data/data00.pak").c_str(), VELTRANE_KEY_DATA00, TRUE);
    g_archiveManager.OpenArchive((build + "/data/data01.pak").c_str(), VELTRANE_KEY_DATA01, TRUE);
    std::vector<PackWriterEntry> small;
    int oggs = 0;
    int pictures[3] = {};
    for (LinkNode* n = g_archiveManager.Index().Head(); n; n = n->next) {
        const std::string name = n->Owner<ArchiveEntry>()->name;
        CDataFile file(("x\\" + name).c_str());
        if (!g_archiveManager.ReadFile(&file) || !file.data) continue;
        std::vector<uint8_t> bytes(file.data, file.data + file.size);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0 && oggs < 12 && bytes.size() < 65536)
            Put("oggsource", "s" + std::to_string(oggs++), bytes);
        PutPicture(name, bytes, pictures);
        if (bytes.size() < 3000 && small.size() < 8)
            small.push_back({"data\\" + name, static_cast<uint32_t>(small.size() % 8), bytes});
    }
    g_archiveManager.Clear();

    auto record = [](std::vector<uint8_t>& out, uint8_t kind, const std::string& name,
                     const std::vector<uint8_t>& data) {
        out.push_back(kind);
        out.push_back(static_cast<uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
        out.insert(out.end(), data.begin(), data.end());
    };
    for (int variant = 0; variant < 4; ++variant) {
        std::vector<uint8_t> input;
        for (int a = 0; a < 2; ++a) {
            std::vector<PackWriterEntry> entries;
            for (size_t i = 0; i < small.size(); ++i) {
                PackWriterEntry e = small[i];
                e.method = static_cast<uint32_t>((i + variant + a) % 8);
                if (i % 2 == static_cast<size_t>(a)) entries.push_back(e);
            }
            PackWriterOptions options;
            options.scrambled = (variant & 1) == 0;
            std::memcpy(options.key, "fuzzkey8", 8);
            std::vector<uint8_t> image;
            std::string error;
            if (BuildPackArchive(entries, options, &image, &error)) record(input, options.scrambled ? 0 : 1, "", image);
        }
        if (!small.empty()) record(input, 2, small[variant % small.size()].name.substr(5), small[0].data);
        record(input, 2, "loose.txt", Bytes("a loose file"));
        Put("archiveindex", "v" + std::to_string(variant), input);
    }
}

// Lines of the demo scenario, as UTF-8 and as Shift-JIS; and its command
// calls, in groups, in the script command target's input form.
void ScenarioFiles(const std::string& demo) {
    const std::vector<uint8_t> source = Read(demo + "/scenario/main.orpl");
    const std::string text(source.begin(), source.end());
    size_t at = 0;
    int lines = 0;
    while (at < text.size() && lines < 40) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.find('"') == std::string::npos) continue;
        std::vector<uint8_t> utf8{1};
        utf8.insert(utf8.end(), line.begin(), line.end());
        const std::string sjis = platform::Utf8ToSjis(line);
        std::vector<uint8_t> cp932{0};
        cp932.insert(cp932.end(), sjis.begin(), sjis.end());
        Put("cp932", "u" + std::to_string(lines), utf8);
        Put("cp932", "s" + std::to_string(lines), cp932);
        ++lines;
    }

    const orpl::CompileResult compiled = orpl::Compile({{"main.orpl", text}});
    std::vector<uint8_t> input;
    int seeds = 0;
    for (size_t c = 0; c < compiled.calls.size() && seeds < 24; ++c) {
        const orpl::CallSite& call = compiled.calls[c];
        size_t index = 0;
        const size_t total = script::kAdvCommandCount + script::kGameCommandCount;
        for (; index < total; ++index) {
            const script::CommandSpec& s = index < script::kAdvCommandCount
                                               ? script::kAdvCommands[index]
                                               : script::kGameCommands[index - script::kAdvCommandCount];
            if (call.command == s.name) break;
        }
        if (index == total) continue;
        input.push_back(static_cast<uint8_t>(index));
        input.push_back(static_cast<uint8_t>(index >> 8));
        const std::string args = call.signature.substr(call.signature.find('$') + 1);
        for (size_t a = 0; a < args.size(); ++a) {
            if (args[a] == 'i') {
                input.push_back(1);  // the integer 1
                continue;
            }
            const std::string& t = a < call.texts.size() ? call.texts[a] : std::string();
            const size_t n = std::min<size_t>(t.size(), 255);
            input.push_back(fuzz::kNameCount);  // raw bytes
            input.push_back(static_cast<uint8_t>(n));
            input.insert(input.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (c % 6 == 5) {
            Put("scriptcommands", "c" + std::to_string(seeds++), input);
            input.clear();
        }
    }
}

// The demo's story played from NEW GAME with clicks, on the game booted
// headless: at points of it, the save it would write (the loaded-save
// target's seeds) and the thumbnail the save screen would make of the
// screen (the thumbnail target's); then a label's texts and the program's
// user-defined-character font.
void StoryFiles(const std::string& folder, const std::string& build) {
    fuzz::BootGame(folder);
    g_game.saveData.ResetForNewGame(0);
    g_scriptHost.Push(1, "fS0000010", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    // Clicks in the middle, where the choices lie, and on the first name of
    // the sweetheart choice.
    constexpr POINT kClicks[] = {{400, 300}, {720, 31}, {400, 230}};
    // The first messages, the first choice and what follows it.
    constexpr int kAt[] = {20, 45, 90, 180, 300, 600, 1200, 1800};
    int made = 0;
    for (int frame = 1; frame <= 1800; ++frame) {
        fuzz::GameFrame();
        if (frame % 3 == 0) fuzz::Click(kClicks[frame / 3 % 3].x, kClicks[frame / 3 % 3].y);
        if (std::find(std::begin(kAt), std::end(kAt), frame) == std::end(kAt)) continue;
        ++made;
        // Only what differs from the seeds before it.
        if (g_game.saveData.Save(9))
            PutNew("saveresume", "story" + std::to_string(made), Read(CSaveData::GetSlotPath(9)));
        CCellImage capture;
        std::vector<uint8_t> thumbnail;
        const RECT dst{0, 0, save_screen::kThumbWidth, save_screen::kThumbHeight};
        if (capture.Create(dst.right, dst.bottom) && g_game.composeBuffer) {
            g_game.composeBuffer->DrawRect(&capture, &dst, nullptr, nullptr, static_cast<COLORREF>(-1));
            if (capture.EncodeBmp24(nullptr, &thumbnail))
                PutNew("thumbnail", "story" + std::to_string(made), thumbnail);
        }
    }
    Put("userfont", "tolve", Read(build + "/TOLVE.TTE"));
    // What the game writes when it ends goes into the folder while it is there.
    g_game.Shutdown();
}

// The label target's input form: a size byte, a byte of the tag switch
// and width, the text. The demo's message lines, some with their colour
// tags, at the message window's size and at sizes over the glyph cell.
void LabelFiles(const std::string& demo) {
    const std::vector<uint8_t> source = Read(demo + "/scenario/main.orpl");
    const std::string text(source.begin(), source.end());
    int made = 0;
    for (size_t at = text.find("Mess("); at != std::string::npos && made < 16; at = text.find("Mess(", at + 1)) {
        const size_t open = text.find('"', at), close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos || text.find('\n', at) < open) continue;
        const std::string sjis = platform::Utf8ToSjis(text.substr(open + 1, close - open - 1));
        const uint8_t sizes[] = {22, 48, 9, 80};
        std::vector<uint8_t> input{static_cast<uint8_t>(sizes[made % 4] - 1), static_cast<uint8_t>(0x80 | (made & 1))};
        input.insert(input.end(), sjis.begin(), sjis.end());
        Put("textlabel", "m" + std::to_string(made++), input);
    }
    const std::string tagged = platform::Utf8ToSjis("<fs=60>大きく<fc=red>赤\n<fs=0>次の行<fc=nosuch><fs=>");
    std::vector<uint8_t> input{21, 0xFF};
    input.insert(input.end(), tagged.begin(), tagged.end());
    Put("textlabel", "tags", input);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds <out> <demo sources> <build folder>\n");
        return 2;
    }
    g_out = fs::absolute(argv[1]).string();
    char pattern[] = "/tmp/v2seeds.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;
    platform::MakeDirectory(g_out);
    platform::MakeDirectory(folder + "/save");
    platform::SetProgramFolder(folder);
    platform::SetFileWritesSynced(false);
    g_game.programFolder = folder;
    SettingsFiles(folder);
    ArchiveFiles(fs::absolute(argv[3]).string());
    ScenarioFiles(argv[2]);
    LabelFiles(argv[2]);
    StoryFiles(folder, fs::absolute(argv[3]).string());
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
