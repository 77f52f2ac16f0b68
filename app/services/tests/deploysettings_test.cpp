/*
 * Parses one settings text and reads it back through the accessors: blanks around "=" don't
 * matter, a text key that is absent gives an empty string, and a port that is absent or not a
 * number gives its built-in constant.
 */
#include "services/deploysettings.h"

#include <gtest/gtest.h>

TEST(DeploySettings, ReadsSectionsKeysAndPortDefaults)
{
    const DeploySettings s = DeploySettings::fromText("; comment\n"
                                                      "[analysis]\nus = a.us\nchina=a.cn\n"
                                                      "[print]\nhost = p:8080\nmember_code = abc\n"
                                                      "[mail]\nssl_port = 1465\nplain_port = x\n");
    EXPECT_EQ(s.analysisHost(Region::US), "a.us");
    // Numbers such as 7 and -1 cast to a Region read the US host instead of an empty one.
    EXPECT_EQ(s.analysisHost(static_cast<Region>(7)), "a.us");
    EXPECT_EQ(s.analysisHost(static_cast<Region>(-1)), "a.us");
    EXPECT_EQ(s.analysisHost(Region::China), "a.cn");
    EXPECT_EQ(s.analysisHost(Region::India), ""); // missing: that one service fails
    EXPECT_EQ(s.analysisPort(), DeploySettings::kAnalysisPort);
    EXPECT_EQ(s.printHost(), "p:8080");
    EXPECT_EQ(s.printMemberCode(), "abc");
    EXPECT_EQ(s.printSigningText(), "");
    EXPECT_EQ(s.mailSslPort(), 1465);
    EXPECT_EQ(s.mailPlainPort(), DeploySettings::kMailPlainPort); // not a number
    EXPECT_EQ(s.timePort(), DeploySettings::kTimePort);
    EXPECT_EQ(s.serviceCode(), "");
}
