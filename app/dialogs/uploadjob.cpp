#include "dialogs/uploadjob.h"

#include <array>

namespace {

struct JobLabel {
    UploadJob job;
    const char* label;
};

constexpr std::array<JobLabel, 7> kJobLabels{{
    {UploadJob::UploadVideo, "Data is processing, Please wait..."},
    {UploadJob::DownloadFirmware, "File is downloading, Please wait..."},
    {UploadJob::PrintTestPage, "It is printing, Please wait..."},
    {UploadJob::PrintResult, "It is printing, Please wait..."},
    {UploadJob::CheckVersion, "Version checking, Please wait..."},
    {UploadJob::SendReport, "Sending Result, Please wait..."},
    {UploadJob::SendVideoReport, "Mail is Sending, Please wait..."},
}};

} // namespace

QString uploadJobLabel(int job)
{
    for (const JobLabel& entry : kJobLabels) {
        if (static_cast<int>(entry.job) == job) {
            return QString::fromLatin1(entry.label);
        }
    }
    return QString();
}
