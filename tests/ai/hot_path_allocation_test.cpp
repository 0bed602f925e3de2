// A unit's turn on lines that need no expansion allocates nothing once its buffers are warm.
#include <atomic>
#include <cstdlib>
#include <new>

#include "program_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Every form that may free what these return, and the forms that allocate for them (the
// library's temporary buffers use the nothrow form), so no allocator is mixed with another.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace cybrawl::ai_test {
namespace {

class HotPath : public ProgramTest {};

TEST_F(HotPath, TurnsOfPlainLinesMakeNoHeapAllocation) {
    unit(1, {"start:", "turn right", "if facing north then turn left", "raise shield", "lower shield",
             "if shield is down then", "generate random", "if value 3 >= 2 then assign v1 a longer value text",
             "math v2 = 7 / 2", "end if", "if ammo is > 5 then lay mines off", "move forward", "move backward",
             "if random is 2 then raise shield", "jump", "goto start"},
         20, 15);
    unit(2, {"if scan found nothing then turn left", "iff code red", "goto nowhere"}, 30, 15);
    b.port = &Battle::null_port;  // the recorder itself would allocate
    b.settings.debug_unit = "1";  // the debug display is fed at every sweep of unit 1
    for (int i = 0; i < 40; ++i) {
        turn(1);
        turn(2);
    }
    allocations = 0;
    counting = true;
    for (int i = 0; i < 200; ++i) {
        turn(1);
        turn(2);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace cybrawl::ai_test
