/* The converter board on an ATmega328P at 16 MHz (Arduino Uno or Nano).
 *
 * The line runs at 19200 baud, 8N1. Command bytes:
 *   111  identify: answers 1 (a board with the single shot), or 222 when
 *        built with LUMETRA_PLAIN_BOARD
 *   0    one reading of A0, A1, A2, A3 (channels 1..4), each the 10-bit
 *        conversion against AVcc shifted right by 2, sent as converted
 *   1    the single shot: 1000 readings of A0, one per millisecond paced by
 *        timer 1, each byte sent as it is taken (not in the plain build)
 * Any other byte is ignored.
 *
 * A command is taken by the receive interrupt and answered by the main loop,
 * which sleeps while there is nothing to do. The single shot runs from the
 * timer, so the main loop stays free for commands during it: a command that
 * comes during a single shot ends the single shot, and every byte after the
 * command is its reply alone (a stray byte that is no command changes
 * nothing). A single shot asked for during a single shot starts afresh.
 */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <stdint.h>

#include "protocol.h"

#define BAUD_DIVISOR ((F_CPU / (16UL * LINE_BAUD)) - 1)

/* Commands taken by the receive interrupt, oldest first. */
#define COMMAND_QUEUE 16
static volatile uint8_t commands[COMMAND_QUEUE];
static volatile uint8_t commandsIn;
static volatile uint8_t commandsOut;

/* Bytes waiting for the transmitter. */
#define SEND_QUEUE 32
static volatile uint8_t sendQueue[SEND_QUEUE];
static volatile uint8_t sendIn;
static volatile uint8_t sendOut;

/* Readings of the single shot still to take; a tick of timer 1 asks for one. */
static volatile uint16_t shotLeft;
static volatile uint8_t shotDue;

ISR(USART_RX_vect)
{
    const uint8_t byte = UDR0;
    const uint8_t next = (uint8_t)((commandsIn + 1) % COMMAND_QUEUE);
    if (next != commandsOut) {
        commands[commandsIn] = byte;
        commandsIn = next;
    }
}

ISR(USART_UDRE_vect)
{
    if (sendOut == sendIn) {
        UCSR0B &= (uint8_t)~_BV(UDRIE0);
        return;
    }
    UDR0 = sendQueue[sendOut];
    sendOut = (uint8_t)((sendOut + 1) % SEND_QUEUE);
}

ISR(TIMER1_COMPA_vect)
{
    shotDue = 1;
}

static void Send(uint8_t byte)
{
    /* An idle transmitter takes the byte at once: no wait for its interrupt. */
    cli();
    if (sendOut == sendIn && (UCSR0A & _BV(UDRE0))) {
        UDR0 = byte;
        sei();
        return;
    }
    sei();
    const uint8_t next = (uint8_t)((sendIn + 1) % SEND_QUEUE);
    while (next == sendOut) {
    }
    sendQueue[sendIn] = byte;
    sendIn = next;
    UCSR0B |= _BV(UDRIE0);
}

/* One conversion of `channel` (0..3) against AVcc, as 8 bits. */
static uint8_t Read(uint8_t channel)
{
    ADMUX = (uint8_t)(_BV(REFS0) | channel);
    ADCSRA |= _BV(ADSC);
    while (ADCSRA & _BV(ADSC)) {
    }
    return (uint8_t)(ADC >> 2);
}

static void StopShot(void)
{
    TIMSK1 = 0;
    TCCR1B = 0;
    shotLeft = 0;
    shotDue = 0;
}

#ifndef LUMETRA_PLAIN_BOARD
static void StartShot(void)
{
    StopShot();
    TCNT1 = 0;
    OCR1A = (uint16_t)(F_CPU / 64 / 1000 - 1); /* 1 ms at a prescaler of 64 */
    TIFR1 = _BV(OCF1A);
    shotLeft = SINGLE_SHOT_COUNT - 1;
    TIMSK1 = _BV(OCIE1A);
    TCCR1B = (uint8_t)(_BV(WGM12) | _BV(CS11) | _BV(CS10));
    Send(Read(0));
}
#endif

static void Answer(uint8_t command)
{
    switch (command) {
    case IDENTIFY_COMMAND:
        StopShot();
#ifdef LUMETRA_PLAIN_BOARD
        Send(STANDARD_BOARD_REPLY);
#else
        Send(SINGLE_SHOT_BOARD_REPLY);
#endif
        break;
    case SAMPLE_COMMAND:
        StopShot();
        for (uint8_t channel = 0; channel < SAMPLE_CHANNELS; ++channel)
            Send(Read(channel));
        break;
#ifndef LUMETRA_PLAIN_BOARD
    case SINGLE_SHOT_COMMAND:
        StartShot();
        break;
#endif
    default:
        break;
    }
}

static void TakeShotReading(void)
{
    cli();
    const uint8_t due = shotDue && shotLeft > 0;
    shotDue = 0;
    sei();
    if (!due)
        return;
    Send(Read(0));
    if (--shotLeft == 0)
        StopShot();
}

static void Setup(void)
{
    UBRR0H = (uint8_t)(BAUD_DIVISOR >> 8);
    UBRR0L = (uint8_t)BAUD_DIVISOR;
    UCSR0A = 0;
    UCSR0C = (uint8_t)(_BV(UCSZ01) | _BV(UCSZ00)); /* 8N1 */
    UCSR0B = (uint8_t)(_BV(RXEN0) | _BV(TXEN0) | _BV(RXCIE0));
    /* 125 kHz converter clock (prescaler 128): full 10-bit accuracy, 104 us a conversion. */
    ADMUX = _BV(REFS0);
    ADCSRA = (uint8_t)(_BV(ADEN) | _BV(ADPS2) | _BV(ADPS1) | _BV(ADPS0));
    DIDR0 = 0x0f; /* A0..A3 are analogue inputs only */
    (void)Read(0); /* the first conversion after enabling takes longer */
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
}

int main(void)
{
    Setup();
    for (;;) {
        cli();
        if (commandsIn == commandsOut && !shotDue) {
            sleep_enable();
            sei();
            sleep_cpu();
            sleep_disable();
        }
        sei();
        while (commandsIn != commandsOut) {
            const uint8_t command = commands[commandsOut];
            commandsOut = (uint8_t)((commandsOut + 1) % COMMAND_QUEUE);
            Answer(command);
        }
        TakeShotReading();
    }
}
