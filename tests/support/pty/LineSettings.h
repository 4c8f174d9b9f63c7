// The line settings of a pseudo-terminal as its Linux side reads them, in terms that need no
// termios, so that the tests of the Windows build compare them too. Only what a Windows port's
// settings can say: flags that termios alone has (IXANY, PARMRK, IGNPAR) are not here.
#pragma once

#include <optional>
#include <ostream>
#include <string>

struct LineSettings {
    int inputBaud = 0;
    int outputBaud = 0;
    int dataBits = 0;
    bool parity = false;             // PARENB or PARODD
    bool twoStopBits = false;        // CSTOPB
    bool hardwareFlow = false;       // CRTSCTS
    bool hangUpOnClose = false;      // HUPCL
    bool receiverOn = false;         // CREAD
    bool modemLinesIgnored = false;  // CLOCAL
    bool softwareFlow = false;       // IXON or IXOFF
    bool parityHandling = false;     // INPCK or ISTRIP
    bool inputTranslation = false;   // BRKINT, INLCR, IGNCR or ICRNL
    bool outputProcessing = false;   // OPOST
    bool lineEditing = false;        // ICANON, ECHO, ECHONL, ISIG or IEXTEN
    int minBytes = 0;                // VMIN
    int readTimeout = 0;             // VTIME, tenths of a second

    bool operator==(const LineSettings&) const = default;
};

// What the serial component sets: 9600 8N1, raw, no flow control, modem status ignored, reads
// return at once.
inline constexpr LineSettings kComponentSettings{.inputBaud = 9600,
                                                 .outputBaud = 9600,
                                                 .dataBits = 8,
                                                 .parity = false,
                                                 .twoStopBits = false,
                                                 .hardwareFlow = false,
                                                 .hangUpOnClose = false,
                                                 .receiverOn = true,
                                                 .modemLinesIgnored = true,
                                                 .softwareFlow = false,
                                                 .parityHandling = false,
                                                 .inputTranslation = false,
                                                 .outputProcessing = false,
                                                 .lineEditing = false,
                                                 .minBytes = 0,
                                                 .readTimeout = 0};

// What SetOtherSettings of a pseudo-terminal leaves, as far as a pseudo-terminal keeps it (it
// keeps 8 data bits): a value other than the component's wherever the component decides.
inline constexpr LineSettings kOtherSettings{.inputBaud = 115200,
                                             .outputBaud = 115200,
                                             .dataBits = 8,
                                             .parity = true,
                                             .twoStopBits = true,
                                             .hardwareFlow = true,
                                             .hangUpOnClose = true,
                                             .receiverOn = true,
                                             .modemLinesIgnored = false,
                                             .softwareFlow = true,
                                             .parityHandling = true,
                                             .inputTranslation = true,
                                             .outputProcessing = true,
                                             .lineEditing = true,
                                             .minBytes = 1,
                                             .readTimeout = 5};

void PrintTo(const LineSettings& settings, std::ostream* out);

// One line of numbers, for the pseudo-terminal server's replies.
std::string ToWire(const LineSettings& settings);
std::optional<LineSettings> FromWire(const std::string& line);
