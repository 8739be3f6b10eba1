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
    // A node of a circular list through one head node. Prev and Next default to this, so the head
    // starts linked to itself.
    struct Block {
        std::int32_t Address = 0;
        std::array<std::uint8_t, IntelRecord::Size> Data;
        Block* Prev = this;
        Block* Next = this;
        bool IsHead = false;
    };

    // The head has IsHead set, which stops both walks.
    ListWalkModel() { Head.IsHead = true; }

    // Mirrors IntelRecordHead::GetRecord as a separate reference. Addresses are rounded down to a
    // 256-byte block base, then compared as signed values.
    Block* GetRecord(std::int32_t Address) {
        // For example, 0x1234 gives 0x1200, and -1 (0xFFFFFFFF) gives 0xFFFFFF00, which is -256.
        const auto Base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);
        // On the first call the search starts at the first block, or at the head when the list is
        // empty.
        if (Current == nullptr)
            Current = Head.Next;
        // Steps back while Base lies below the current block, stopping at the first block, so it
        // ends on a block at or below Base if there is one.
        while (!Current->Prev->IsHead && Base < Current->Address)
            Current = Current->Prev;
        // Then steps forward to the first block at or above Base, or to the head when Base is past
        // every block.
        while (!Current->IsHead && Base > Current->Address)
            Current = Current->Next;
        // On a miss, Current is the first larger block or the head, so inserting before it keeps
        // the list ascending. For an empty list the new block ends up as both Head.Next and
        // Head.Prev.
        if (!Current->IsHead && Current->Address == Base)
            return Current;
        auto& Added = Blocks.emplace_back(std::make_unique<Block>());
        Added->Address = Base;
        // New blocks read as 0xFF throughout until written.
        Added->Data.fill(0xFF);
        Added->Next = Current;
        Added->Prev = Current->Prev;
        Current->Prev->Next = Added.get();
        Current->Prev = Added.get();
        // The next search starts from the block just made.
        Current = Added.get();
        return Current;
    }

    Block Head;
    Block* Current = nullptr;

private:
    // Owns every block except Head, which is a plain member.
    std::vector<std::unique_ptr<Block>> Blocks;
};

// GetNext returns nullptr after the last block, which ends the loop.
std::vector<std::int32_t> Walk(const IntelRecordHead& Head) {
    std::vector<std::int32_t> Addresses;
    for (const IntelRecord* R = Head.GetFirst(); R != nullptr; R = R->GetNext())
        Addresses.push_back(R->Address);
    return Addresses;
}

TEST(IntelRecordHead, StartsEmptyAndSelfLinked) {
    IntelRecordHead Head;
    EXPECT_TRUE(Head.IsHead);
    EXPECT_EQ(Head.Address, 0);
    EXPECT_EQ(Head.Prev, &Head);
    EXPECT_EQ(Head.Next, &Head);
    EXPECT_EQ(Head.Current, nullptr);
    EXPECT_EQ(Head.GetFirst(), nullptr);
}

// The walk sorts by signed address. 0x80000000 becomes INT_MIN, 0xFFFF0010 rounds to -0x10000,
// 0xFFFFFF00 is -0x100, and 0x7FFFFF42 rounds to 0x7FFFFF00.
TEST(IntelRecordHead, WalkPutsBit31AddressesFirst) {
    IntelRecordHead Head;
    for (const std::int64_t Address :
         {0x100LL, 0x80000000LL, 0xFFFFFF00LL, 0x0LL, 0x7FFFFF42LL, 0xFFFF0010LL})
        Head.GetRecord(static_cast<std::int32_t>(static_cast<std::uint32_t>(Address)));
    EXPECT_EQ(Walk(Head),
              (std::vector<std::int32_t>{INT_MIN, -0x10000, -0x100, 0, 0x100, 0x7FFFFF00}));
}

// Any address from 0x1200 to 0x12FF maps to the one block created for 0x1234.
TEST(IntelRecordHead, GetRecordFindsTheBlockOfEveryAddressInIt) {
    IntelRecordHead Head;
    IntelRecord* Block = Head.GetRecord(0x1234);
    EXPECT_EQ(Block->Address, 0x1200);
    EXPECT_TRUE(std::all_of(Block->Data.begin(), Block->Data.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
    for (const std::int32_t Address : {0x1200, 0x12FF, 0x1280})
        EXPECT_EQ(Head.GetRecord(Address), Block);
    EXPECT_EQ(Head.Current, Block);
    EXPECT_EQ(Walk(Head), std::vector<std::int32_t>{0x1200});
}

struct Pattern {
    const char* Name;
    // Draws the next address from the generator and the step number.
    std::int32_t (*Next)(std::mt19937&, int);
};

// Draws as int64 so that ranges reaching INT_MIN or INT_MAX fit, then narrows to int32.
std::int32_t Draw(std::mt19937& Random, std::int64_t Low, std::int64_t High) {
    return static_cast<std::int32_t>(
        std::uniform_int_distribution<std::int64_t>(Low, High)(Random));
}

const Pattern Patterns[] = {
    {"NarrowRandom", [](std::mt19937& R, int) { return Draw(R, 0, 0x3FFF); }},
    {"WideRandom", [](std::mt19937& R, int) { return Draw(R, INT_MIN, INT_MAX); }},
    {"AroundSignBoundaries",
     [](std::mt19937& R, int) {
         // The clamping below matters at INT_MIN and at INT_MAX - 0xFFF, where adding 0x1000 would
         // give INT_MAX + 1.
         const std::int64_t Centres[] = {INT_MIN, -1, 0, INT_MAX - 0xFFF};
         const std::int64_t C = Centres[Draw(R, 0, 3)];
         return Draw(R, std::max<std::int64_t>(INT_MIN, C - 0x1000),
                     std::min<std::int64_t>(INT_MAX, C + 0x1000));
     }},
    {"AscendingWithJumps",
     [](std::mt19937& R, int Step) { return Step * 0x60 + (Draw(R, 0, 20) == 0 ? 0x10000 : 0); }},
    {"Descending",
     [](std::mt19937& R, int Step) { return 0x200000 - Step * 0x40 - Draw(R, 0, 3); }},
    {"InterleavedRuns",
     [](std::mt19937& R, int Step) {
         // Even steps land near 0x10000 and odd steps near 0x80000. Both drift up by 0x20 per step
         // with ±0x180 jitter, so lookups alternate between two distant parts of the list.
         return (Step % 2 == 0 ? 0x10000 : 0x80000) + Step * 0x20 + Draw(R, 0, 0x300) - 0x180;
     }},
};

void PrintTo(const Pattern& P, std::ostream* Out) {
    *Out << P.Name;
}

class GetRecordDifferential : public testing::TestWithParam<Pattern> {};

TEST_P(GetRecordDifferential, AgreesWithPlainListWalk) {
    for (const unsigned Seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 Random(Seed);
        IntelRecordHead Head;
        ListWalkModel Model;
        for (int Step = 0; Step < 3000; ++Step) {
            const std::int32_t Address = GetParam().Next(Random, Step);
            // A hint for any address must change nothing.
            Head.Prefetch(static_cast<std::int32_t>(Random()));
            Head.Prefetch(Address);
            IntelRecord* Block = Head.GetRecord(Address);
            ListWalkModel::Block* Expected = Model.GetRecord(Address);
            ASSERT_EQ(Block->Address, Expected->Address) << "seed " << Seed << " step " << Step;
            // Current must point at the returned block after every call.
            ASSERT_EQ(Head.Current, Block);
            // The low 8 bits pick the byte within the block. Writing the same value into both
            // lists makes a wrongly returned block show up in the content comparison.
            const auto Offset = static_cast<std::size_t>(Address & 0xFF);
            const auto Value = static_cast<std::uint8_t>(Random());
            Block->Data[Offset] = Value;
            Expected->Data[Offset] = Value;
        }

        // Same blocks, same contents, same order both ways round.
        const IntelRecord* Ours = Head.Next;
        const ListWalkModel::Block* Theirs = Model.Head.Next;
        for (; !Ours->IsHead && !Theirs->IsHead; Ours = Ours->Next, Theirs = Theirs->Next) {
            ASSERT_EQ(Ours->Address, Theirs->Address);
            ASSERT_EQ(Ours->Data, Theirs->Data);
            ASSERT_EQ(Ours->Next->Prev, Ours);
        }
        ASSERT_TRUE(Ours->IsHead && Theirs->IsHead) << "block counts differ, seed " << Seed;
        // The backward walk from each tail must give the same order in reverse.
        const IntelRecord* Back = Head.Prev;
        const ListWalkModel::Block* ModelBack = Model.Head.Prev;
        for (; !Back->IsHead; Back = Back->Prev, ModelBack = ModelBack->Prev)
            ASSERT_EQ(Back->Address, ModelBack->Address);
        ASSERT_TRUE(ModelBack->IsHead);
    }
}

INSTANTIATE_TEST_SUITE_P(IntelRecordHead, GetRecordDifferential, testing::ValuesIn(Patterns),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace
