// The program that makes the test programs' precompiled header (KV_TEST_PCH,
// cmake/KvTesting.cmake): GoogleTest's main runs no test of its own.
