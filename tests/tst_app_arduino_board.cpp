// placeholder
#include <QtTest>
class ArduinoBoardTest : public QObject { Q_OBJECT };
QTEST_MAIN(ArduinoBoardTest)
#include "tst_app_arduino_board.moc"
