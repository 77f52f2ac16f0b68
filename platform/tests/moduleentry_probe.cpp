// A module with one entry, for the loader's test.
extern "C" __attribute__((visibility("default"))) int vornak_probe_entry()
{
    return 42;
}
