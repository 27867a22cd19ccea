#pragma once
// While a GenericPlans lives, the statements of the current session keep one
// plan for every set of values on PostgreSQL. The server otherwise plans some
// prepared statements again at every run, whenever it costs the plan fitted to
// the values below its reusable plan; for a look-up run at every scan that
// planning costs more than the look-up. Use it only around statements whose
// reusable plan serves any value (equality and bound ranges on their indexes).
// SQLite keeps its plans anyway: nothing happens there. Scopes may nest.

class GenericPlans {
public:
    GenericPlans();
    ~GenericPlans();
    GenericPlans(const GenericPlans&) = delete;
    GenericPlans& operator=(const GenericPlans&) = delete;

private:
    bool m_set = false;
};
