#include <cstdio>
int main() { std::puts("procslice"); return 0; }
