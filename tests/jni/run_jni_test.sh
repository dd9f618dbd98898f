#!/bin/sh
# Compiles the Java side of the bridge test and runs it on the JVM against the JNI library, with the
# JVM's own JNI checks on: a warning from them (a missed exception check, a leaked local reference)
# fails the test like a failed assertion. README is the file whose list of Java methods is checked.
#   run_jni_test.sh JAVAC JAVA JAVA_SOURCES CLASS_DIR JNI_LIBRARY HARNESS_LIBRARY README
set -eu
javac=$1 java=$2 sources=$3 classes=$4 library=$5 harness=$6 readme=$7
rm -rf "$classes"
mkdir -p "$classes"
"$javac" -encoding UTF-8 -d "$classes" "$sources"/games/core/*.java
log="$classes/run.log"
status=0
"$java" -Xcheck:jni -Djava.awt.headless=true -Dfile.encoding=UTF-8 -cp "$classes" games.core.BridgeTest \
    "$library" "$harness" "$readme" >"$log" 2>&1 || status=$?
cat "$log"
# "WARNING in native method: ..." (a missed exception check, a wrong argument) and "WARNING: JNI local
# refs: N, exceeds capacity: M" (local references left behind) are the two forms of their warnings.
if grep -Eq "in native method|JNI local refs|exceeds capacity" "$log"; then
    echo "the JVM's JNI checks reported a fault"
    exit 1
fi
exit $status
