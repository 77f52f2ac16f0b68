#pragma once
// The checks of the factory test. Each answers 0 for a pass and anything
// else for a fail, after writing its own progress and messages.

// Check 1: default_count distance readings, 20 ms apart.
int distance_test();
// Check 2: default_count tilt samples through the filter, 20 ms apart.
int tilt_test();
// Check 4: frame_count frames from the camera at the configured size.
int camera_test();
// Ping and then iperf3 (TCP) in one; the sequence runs them as two checks.
int network_test();
