#include "services/deploysettings.h"

#include <gtest/gtest.h>

TEST(DeploySettings, ReadsSectionsKeysAndPortDefaults)
{
    const DeploySettings s = DeploySettings::fromText("; comment\n"
                                                      "[analysis]\nus = a.us\nchina=a.cn\n"
                                                      "[print]\nhost = p:8080\nmember_code = abc\n"
                                                      "[mail]\nssl_port = 1465\nplain_port = x\n");
    EXPECT_EQ(s.analysisHost(0), "a.us");
    EXPECT_EQ(s.analysisHost(7), "a.us");
    EXPECT_EQ(s.analysisHost(-1), "a.us");
    EXPECT_EQ(s.analysisHost(2), "a.cn");
    EXPECT_EQ(s.analysisHost(1), ""); // missing: that one service fails
    EXPECT_EQ(s.analysisPort(), DeploySettings::kAnalysisPort);
    EXPECT_EQ(s.printHost(), "p:8080");
    EXPECT_EQ(s.printMemberCode(), "abc");
    EXPECT_EQ(s.printSigningText(), "");
    EXPECT_EQ(s.mailSslPort(), 1465);
    EXPECT_EQ(s.mailPlainPort(), DeploySettings::kMailPlainPort); // not a number
    EXPECT_EQ(s.timePort(), DeploySettings::kTimePort);
    EXPECT_EQ(s.serviceCode(), "");
}
