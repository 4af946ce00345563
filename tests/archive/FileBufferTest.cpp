/*
 * Checks when a file buffer gives out, keeps, grows or refuses its one block of memory, and how a
 * data file's path is put together. Refusals return false, leave a reason in lastError and keep an
 * existing block, so the tests look at data and size as well as at the result. The disk tests
 * write their files into the temporary program folder of a HeadlessEnv.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/FileBuffer.h"
#include "support/HeadlessEnv.h"

namespace {

TEST(FileBuffer, AllocTwiceKeepsTheFirstBlock) {
    CFileBuffer buffer;
    ASSERT_TRUE(buffer.Alloc(16));
    unsigned char* first = buffer.data;
    EXPECT_FALSE(buffer.Alloc(32));
    EXPECT_EQ(FB_ALREADY_ALLOCATED, buffer.lastError);
    EXPECT_EQ(first, buffer.data);
    EXPECT_EQ(16u, buffer.size);
    buffer.Free();
    EXPECT_EQ(nullptr, buffer.data);
    EXPECT_EQ(0u, buffer.size);
}

TEST(FileBuffer, GrowKeepsContentsAndNeedsData) {
    CFileBuffer buffer;
    // There is no block to grow yet, so the call is refused instead of acting like Alloc.
    EXPECT_FALSE(buffer.Grow(8));
    EXPECT_EQ(FB_GROW_WITHOUT_DATA, buffer.lastError);
    ASSERT_TRUE(buffer.Alloc(3));
    memcpy(buffer.data, "abc", 3);
    ASSERT_TRUE(buffer.Grow(1000));
    EXPECT_EQ(1000u, buffer.size);
    EXPECT_EQ(0, memcmp(buffer.data, "abc", 3));
}

TEST(FileBuffer, LoadFromDisk) {
    testing_support::HeadlessEnv env;
    testing_support::WriteFile(env.folder.File("empty"), {});
    testing_support::WriteFile(env.folder.File("five"), {1, 2, 3, 4, 5});

    CFileBuffer empty;
    EXPECT_TRUE(empty.LoadFromDisk(env.folder.File("empty").c_str(), FALSE));
    // An empty file still gets a block. A null pointer therefore means that nothing was loaded,
    // while size 0 alone does not.
    EXPECT_NE(nullptr, empty.data);
    EXPECT_EQ(0u, empty.size);

    CFileBuffer missing;
    EXPECT_FALSE(missing.LoadFromDisk(env.folder.File("none").c_str(), FALSE));
    EXPECT_EQ(FB_OPEN_FAILED, missing.lastError);
    EXPECT_EQ(nullptr, missing.data);

    CFileBuffer folder;
    // A folder exists on disk but cannot be loaded as a file, and no block is left behind.
    EXPECT_FALSE(folder.LoadFromDisk(env.programFolder().c_str(), FALSE));
    EXPECT_EQ(nullptr, folder.data);

    CFileBuffer reused;
    ASSERT_TRUE(reused.Alloc(2));
    // The last argument says whether a block that is already held may be reused. With FALSE the
    // load is refused; with TRUE the 2-byte block grows to the 5 bytes of the file.
    EXPECT_FALSE(reused.LoadFromDisk(env.folder.File("five").c_str(), FALSE));
    EXPECT_EQ(FB_REUSE_REFUSED, reused.lastError);
    EXPECT_TRUE(reused.LoadFromDisk(env.folder.File("five").c_str(), TRUE));
    EXPECT_EQ(5u, reused.size);
    EXPECT_EQ(5, reused.data[4]);

    // A larger block stays as it is, with its size.
    CFileBuffer larger;
    ASSERT_TRUE(larger.Alloc(64));
    // Since the size stays 64 for a 5-byte file, the size of a reused buffer does not tell how
    // long the file was.
    EXPECT_TRUE(larger.LoadFromDisk(env.folder.File("five").c_str(), TRUE));
    EXPECT_EQ(64u, larger.size);
    EXPECT_EQ(3, larger.data[2]);
}

TEST(DataFile, FullPathIsTheProgramFolderABackslashAndTheRelativePath) {
    testing_support::HeadlessEnv env;
    CDataFile file("data\\num.bmp");
    EXPECT_EQ(env.programFolder() + "\\data\\num.bmp", file.path);
    EXPECT_STREQ("data\\num.bmp", file.RelativePath());

    // A path that does not fit is dropped whole instead of being cut, which could name another
    // file.
    const std::string tooLong(300, 'x');
    CDataFile refused(tooLong.c_str());
    EXPECT_STREQ("", refused.path);
    EXPECT_STREQ("", refused.RelativePath());
}

}  // namespace
