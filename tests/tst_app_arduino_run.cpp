// placeholder
#include <QtTest>
class ArduinoRunTest : public QObject { Q_OBJECT };
QTEST_MAIN(ArduinoRunTest)
#include "tst_app_arduino_run.moc"
