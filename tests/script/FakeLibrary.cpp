/*
 * Fills a table of interpreter exports with lambdas that note calls in the installed FakeLibrary
 * and answer with values the tests can set. The lambdas capture nothing and reach the object
 * through g_fake, so one fake is active at a time and it must live until Remove.
 */
#include "FakeLibrary.h"

namespace script_test {

namespace {

FakeLibrary* g_fake = nullptr;

}  // namespace

void FakeLibrary::Install() {
    g_fake = this;
    scriptlib::Exports e;
    e.InitEx = [](const char*) { return true; };
    e.AddJobFunc = [](const char* name, scriptlib::Handler h) {
        g_fake->added.emplace_back(name, h);
        return true;
    };
    e.LoadScript = [](const char*) { return g_fake->scriptHandle; };
    e.BeginCall = [](int, const char* name) {
        g_fake->begun.push_back(name);
        // Accepted names get ids counting up from 100; an unknown name gets -1 and uses up no id.
        return g_fake->functions.count(name) ? g_fake->nextCall++ : -1;
    };
    e.Step = [](int, char*, int) {
        ++g_fake->steps;
        // With no result queued, a call counts as still running.
        if (g_fake->stepResults.empty()) return false;
        const bool r = g_fake->stepResults.front();
        g_fake->stepResults.pop_front();
        return r;
    };
    e.EndCall = [](int call) { g_fake->ended.push_back(call); };
    e.GetArgInt = [](int) {
        g_fake->reads += 'i';
        return 7;
    };
    e.GetArgString = [](int) {
        g_fake->reads += 's';
        return "x";
    };
    e.SetRetInt = [](int, int v) {
        ++g_fake->results;
        g_fake->lastResult = v;
    };
    e.GetFuncName = [](int) { return g_fake->signature.c_str(); };
    e.ReleaseScript = [](int s) { g_fake->released.push_back(s); };
    e.End = []() { ++g_fake->endCalls; };
    scriptlib::InstallExportsForTest(&e);
}

void FakeLibrary::Remove() {
    // The exports go first, because their lambdas dereference g_fake.
    scriptlib::InstallExportsForTest(nullptr);
    g_fake = nullptr;
}

}  // namespace script_test
