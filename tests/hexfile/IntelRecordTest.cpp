// The block list: GetRecord against the plain list walk it shortcuts, and the walk order.
#include "hexfile/IntelRecord.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// The search as first designed: start at the block used last, walk back, walk forward, insert
// before the stop.
class ListWalkModel {
public:
    struct Block {
        std::int32_t Address = 0;
        std::array<std::uint8_t, IntelRecord::Size> Data;
        Block* Prev = this;
        Block* Next = this;
        bool IsHead = false;
    };

    ListWalkModel() { Head.IsHead = true; }

    Block* GetRecord(std::int32_t Address) {
        const auto base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);
        if (Current == nullptr)
            Current = Head.Next;
        while (!Current->Prev->IsHead && base < Current->Address)
            Current = Current->Prev;
        while (!Current->IsHead && base > Current->Address)
            Current = Current->Next;
        if (!Current->IsHead && Current->Address == base)
            return Current;
        auto& block = Blocks.emplace_back(std::make_unique<Block>());
        block->Address = base;
        block->Data.fill(0xFF);
        block->Next = Current;
        block->Prev = Current->Prev;
        Current->Prev->Next = block.get();
        Current->Prev = block.get();
        Current = block.get();
        return Current;
    }

    Block Head;
    Block* Current = nullptr;

private:
    std::vector<std::unique_ptr<Block>> Blocks;
};

std::vector<std::int32_t> Walk(const IntelRecordHead& Head) {
    std::vector<std::int32_t> addresses;
    for (const IntelRecord* r = Head.GetFirst(); r != nullptr; r = r->GetNext())
        addresses.push_back(r->Address);
    return addresses;
}

TEST(IntelRecordHead, StartsEmptyAndSelfLinked) {
    IntelRecordHead head;
    EXPECT_TRUE(head.IsHead);
    EXPECT_EQ(head.Address, 0);
    EXPECT_EQ(head.Prev, &head);
    EXPECT_EQ(head.Next, &head);
    EXPECT_EQ(head.Current, nullptr);
    EXPECT_EQ(head.GetFirst(), nullptr);
}

TEST(IntelRecordHead, WalkPutsBit31AddressesFirst) {
    IntelRecordHead head;
    for (const std::int64_t address :
         {0x100LL, 0x80000000LL, 0xFFFFFF00LL, 0x0LL, 0x7FFFFF42LL, 0xFFFF0010LL})
        head.GetRecord(static_cast<std::int32_t>(static_cast<std::uint32_t>(address)));
    EXPECT_EQ(Walk(head),
              (std::vector<std::int32_t>{INT_MIN, -0x10000, -0x100, 0, 0x100, 0x7FFFFF00}));
}

TEST(IntelRecordHead, GetRecordFindsTheBlockOfEveryAddressInIt) {
    IntelRecordHead head;
    IntelRecord* block = head.GetRecord(0x1234);
    EXPECT_EQ(block->Address, 0x1200);
    EXPECT_TRUE(std::all_of(block->Data.begin(), block->Data.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
    for (const std::int32_t address : {0x1200, 0x12FF, 0x1280})
        EXPECT_EQ(head.GetRecord(address), block);
    EXPECT_EQ(head.Current, block);
    EXPECT_EQ(Walk(head), std::vector<std::int32_t>{0x1200});
}

struct Pattern {
    const char* Name;
    // Draws the next address from the generator and the step number.
    std::int32_t (*Next)(std::mt19937&, int);
};

std::int32_t Draw(std::mt19937& Random, std::int64_t Low, std::int64_t High) {
    return static_cast<std::int32_t>(
        std::uniform_int_distribution<std::int64_t>(Low, High)(Random));
}

const Pattern Patterns[] = {
    {"NarrowRandom", [](std::mt19937& r, int) { return Draw(r, 0, 0x3FFF); }},
    {"WideRandom", [](std::mt19937& r, int) { return Draw(r, INT_MIN, INT_MAX); }},
    {"AroundSignBoundaries",
     [](std::mt19937& r, int) {
         const std::int64_t centres[] = {INT_MIN, -1, 0, INT_MAX - 0xFFF};
         const std::int64_t c = centres[Draw(r, 0, 3)];
         return Draw(r, std::max<std::int64_t>(INT_MIN, c - 0x1000),
                     std::min<std::int64_t>(INT_MAX, c + 0x1000));
     }},
    {"AscendingWithJumps",
     [](std::mt19937& r, int step) { return step * 0x60 + (Draw(r, 0, 20) == 0 ? 0x10000 : 0); }},
    {"Descending",
     [](std::mt19937& r, int step) { return 0x200000 - step * 0x40 - Draw(r, 0, 3); }},
    {"InterleavedRuns",
     [](std::mt19937& r, int step) {
         return (step % 2 == 0 ? 0x10000 : 0x80000) + step * 0x20 + Draw(r, 0, 0x300) - 0x180;
     }},
};

void PrintTo(const Pattern& P, std::ostream* Out) {
    *Out << P.Name;
}

class GetRecordDifferential : public testing::TestWithParam<Pattern> {};

TEST_P(GetRecordDifferential, AgreesWithPlainListWalk) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        IntelRecordHead head;
        ListWalkModel model;
        for (int step = 0; step < 3000; ++step) {
            const std::int32_t address = GetParam().Next(random, step);
            // A hint for any address must change nothing.
            head.Prefetch(static_cast<std::int32_t>(random()));
            head.Prefetch(address);
            IntelRecord* block = head.GetRecord(address);
            ListWalkModel::Block* expected = model.GetRecord(address);
            ASSERT_EQ(block->Address, expected->Address) << "seed " << seed << " step " << step;
            ASSERT_EQ(head.Current, block);
            const auto offset = static_cast<std::size_t>(address & 0xFF);
            const auto value = static_cast<std::uint8_t>(random());
            block->Data[offset] = value;
            expected->Data[offset] = value;
        }

        // Same blocks, same contents, same order both ways round.
        const IntelRecord* ours = head.Next;
        const ListWalkModel::Block* theirs = model.Head.Next;
        for (; !ours->IsHead && !theirs->IsHead; ours = ours->Next, theirs = theirs->Next) {
            ASSERT_EQ(ours->Address, theirs->Address);
            ASSERT_EQ(ours->Data, theirs->Data);
            ASSERT_EQ(ours->Next->Prev, ours);
        }
        ASSERT_TRUE(ours->IsHead && theirs->IsHead) << "block counts differ, seed " << seed;
        const IntelRecord* back = head.Prev;
        const ListWalkModel::Block* modelBack = model.Head.Prev;
        for (; !back->IsHead; back = back->Prev, modelBack = modelBack->Prev)
            ASSERT_EQ(back->Address, modelBack->Address);
        ASSERT_TRUE(modelBack->IsHead);
    }
}

INSTANTIATE_TEST_SUITE_P(IntelRecordHead, GetRecordDifferential, testing::ValuesIn(Patterns),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace
