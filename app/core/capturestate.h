#pragma once
// The hand-shake between the worker threads and the main window.

enum class CaptureState : int { Idle = 0, Aiming = 1, Recording = 2, Finished = 3 };

// The only values the worker threads' signals carry.
enum class CameraThreadEvent : int { PreviewReady = 0 };
enum class VideoThreadEvent : int { RecordingDone = 0 };
