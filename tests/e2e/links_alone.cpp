// Linked with one game library whole (every object of it) and only the
// libraries it declares: building this program is the check that the
// library needs nothing from above its layer.
int main() { return 0; }
