#pragma once
// A small AVI (RIFF) writer for one H.264 video stream: the recording file.
// Chunks are written as they come; AVI_close adds the idx1 index (the
// key-frame flag of each chunk marks its index entry) and rewrites the
// headers with the final frame count. The file goes through the board seam,
// so the path is a device path.
//
// Failures are values: a null handle, or -1. Once a write has failed the
// handle remembers it, and AVI_close reports -1 as well: the file is then
// incomplete and must not be taken for a recording.

struct AviOutput;

// Creates (or truncates) the file and writes provisional headers; null when
// the file cannot be created or written.
AviOutput* AVI_open_output_file(const char* path);

// Declares the video stream: frame size, frames per second and the
// four-character compressor code ("H264"). Call before the first frame.
void AVI_set_video(AviOutput* avi, int width, int height, double fps, const char* compressor);

// Appends one frame as a "00dc" chunk; keyframe non-zero marks its index
// entry as a key frame. 0, or -1 when the bytes did not all reach the file.
int AVI_write_frame(AviOutput* avi, const char* data, long bytes, int keyframe);

// Writes the index and the final headers, closes the file and frees the
// handle (also on failure). 0, or -1 when anything written failed.
int AVI_close(AviOutput* avi);

// The file's descriptor (for fdatasync), -1 for a null handle.
int AVI_fileno(const AviOutput* avi);

// Frames written so far.
long AVI_video_frames(const AviOutput* avi);
