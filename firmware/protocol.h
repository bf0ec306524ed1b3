/* The board's side of the byte protocol, written down here on its own: the
 * firmware shares no code with the program. */
#ifndef LUMETRA_FIRMWARE_PROTOCOL_H
#define LUMETRA_FIRMWARE_PROTOCOL_H

#define LINE_BAUD 19200UL

#define IDENTIFY_COMMAND 111
#define SAMPLE_COMMAND 0
#define SINGLE_SHOT_COMMAND 1

#define STANDARD_BOARD_REPLY 222
#define SINGLE_SHOT_BOARD_REPLY 1

#define SAMPLE_CHANNELS 4
#define SINGLE_SHOT_COUNT 1000

#endif
