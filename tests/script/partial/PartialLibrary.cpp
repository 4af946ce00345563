// An interpreter library with only ORPL_Init and ORPL_AddJobFunc. The two
// Partial_ functions let a test steer and read it.
extern "C" {

static bool g_initResult = true;
static int g_added = 0;

bool ORPL_Init() { return g_initResult; }
bool ORPL_AddJobFunc(const char*, int (*)(int)) {
    ++g_added;
    return true;
}

void Partial_SetInitResult(bool ok) { g_initResult = ok; }
int Partial_AddedCount() { return g_added; }
}
