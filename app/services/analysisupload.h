#pragma once
// Sends the pupil video to the analysis server of the region and reads its
// answer. GData::uploadAVIFile copies the outcome into its members.

#include "core/region.h"

#include "services/analysisreply.h"

#include <QString>

class common;
class DeploySettings;

struct AnalysisUploadOutcome {
    bool measured = false;   // the refraction may be taken from `reply`
    bool noResponse = false; // nothing came back: ask for a Wi-Fi refresh
    QString photoResult;     // the raw answer, or "No Response"
    AnalysisReply reply;
};

constexpr int kAnalysisUploadSeconds = 92;
inline const char* const kPupilVideoPath = "/tmp/pupil_video.avi";

AnalysisUploadOutcome uploadPupilVideo(common& http, const DeploySettings& settings, Region region);
