#include <cstdio>
int main() {
    std::fputs("cybrawl-cli: not built yet\n", stderr);
    return 2;
}
